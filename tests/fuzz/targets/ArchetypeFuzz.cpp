// An archetype file, as the game reads it at start and writes it back at exit.
#include "ecs/ObjectFactory.h"
#include "engine/Engine.h"
#include "engine/JsonRead.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"
#include "level/Level.h"

namespace {
// Start-up's archetype step and shutdown's save, for whatever the folder holds.
std::string loadAndSave() {
    Engine& engine = Engine::instance();
    ObjectFactory& factory = ObjectFactory::instance();
    engine.defaultLevelName = "LFuzz";
    engine.createLevels();
    factory.loadArchetypes();
    // Every prototype can be copied into a level, as the level files do.
    for (const auto& [name, handle] : factory.archetypes)
        if (handle.entity) factory.instantiate(name, "Scene_Default", true);
    factory.saveArchetypes();
    factory.clearArchetypes();
    engine.destroyLevels();
    return FuzzGameFolder::read("Data/Archetypes/Fuzz.json");
}
}  // namespace

FUZZ_TARGET(Archetype) {
    FuzzGameFolder folder({"Data/Archetypes"});
    FuzzGameFolder::write("Data/Archetypes/Fuzz.json", data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);
    const std::string saved = loadAndSave();
    if (saved != original) {
        // What the game wrote is a whole document that reads back, and it
        // settles: read and written again, it stays as it is. (A parent's
        // ParentComponent may still move once in the list on the first
        // rewrite, hence the third save.)
        Json::Value document;
        if (!json::parseText(saved, document, json::ParseReport::Silent)) __builtin_trap();
        const std::string again = loadAndSave();
        if (again != saved && loadAndSave() != again) __builtin_trap();
    }
    return 0;
}
