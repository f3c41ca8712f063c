// An archetype file, as the game reads it at start and writes it back at exit.
#include "app/Engine.h"
#include "core/JsonRead.h"
#include "fuzz/FuzzTarget.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {
// Start-up's archetype step and shutdown's save, for whatever the folder holds.
std::string loadAndSave() {
    ObjectFactory& factory = ObjectFactory::instance();
    Levels::instance().create("LFuzz");
    factory.loadArchetypes();
    // Every prototype can be copied into a level, as the level files do.
    for (const auto& [name, handle] : factory.archetypes)
        if (handle.entity) factory.instantiate(name, "Scene_Default", true);
    factory.saveArchetypes();
    factory.clearArchetypes();
    Levels::instance().destroy();
    return readFileText("Data/Archetypes/Fuzz.json");
}
}  // namespace

FUZZ_TARGET(Archetype) {
    ScratchFolder folder;
    const std::string original(fuzzBytes(data, size));
    folder.write("Data/Archetypes/Fuzz.json", original);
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
