// A level file, as a level reads it when it loads: its scene's entities
// copied from the archetypes and overridden by the file, then initialised,
// run for a frame and destroyed.
#include "app/Engine.h"
#include "core/FrameTimer.h"
#include "core/PageHeaderList.h"
#include "core/Service.h"
#include "fuzz/FuzzTarget.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "support/ScratchFolder.h"

namespace {
// Two archetypes for the level's entities to name, one of each kind the
// real data has: a picture and a text.
const char* const kCrate = R"({"Archetype": [
 {"componentname": "EntityInfo", "archetypename": "Crate", "name": "Crate"},
 {"componentname": "Transform", "trans": {"x": 1, "y": 2, "z": 0, "w": 0}},
 {"componentname": "Sprite", "currAnimation": "Crate", "layer_name_": "Objects", "isPlaying": true}]})";
const char* const kLabel = R"({"Archetype": [
 {"componentname": "EntityInfo", "archetypename": "Label", "name": "Label"},
 {"componentname": "Transform"},
 {"componentname": "FontComponent", "textdetails": {"0": {"text": "hello", "fontname": "ROCKEB.ttf", "scale": 1}}}]})";
}  // namespace

FUZZ_TARGET(Level) {
    ScratchFolder folder;
    folder.write("Data/Archetypes/Crate.json", kCrate);
    folder.write("Data/Archetypes/Label.json", kLabel);
    folder.write("Data/Level/LFuzz_Main.json", fuzzBytes(data, size));

    Levels& levels = Levels::instance();
    FrameTimer* timer = poolNew<FrameTimer>();
    Service<FrameTimer>::install(timer);
    levels.create("LFuzz");
    ObjectFactory::instance().loadArchetypes();
    levels.start();
    levels.levelState->current->update();
    levels.levelState->current->postUpdate();
    ObjectFactory::instance().clearArchetypes();
    levels.destroy();
    poolDelete(levels.levelState);
    levels.levelState = nullptr;
    poolDelete(timer);
    Service<FrameTimer>::install(nullptr);
    return 0;
}
