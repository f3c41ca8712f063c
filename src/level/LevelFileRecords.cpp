/*
 * Keeps callbacks by level and scene name and runs the matching ones, in order of entry, on an
 * entity handed in.
 */
#include <vector>

#include "level/ObjectFactory.h"

namespace {
struct Record {
    std::string level, scene;
    LevelFileRecord record;
};
std::vector<Record>& records() {
    // Built on first use, so entries may be added during static initialisation of other files.
    static std::vector<Record> table;
    return table;
}
}  // namespace

void enterLevelFileRecord(const std::string& levelName, const std::string& sceneName, LevelFileRecord record) {
    records().push_back({levelName, sceneName, std::move(record)});
}

void recordLevelFileEntity(const std::string& levelName, const std::string& sceneName, Entity& entity) {
    for (const Record& r : records())
        if (levelName == r.level && sceneName == r.scene && r.record) r.record(entity);
}
