/*
 * Keeps one table of level hooks, built on first use.
 */
#include "level/Level.h"

NameTable<LevelHooks>& levelHookTable() {
    static NameTable<LevelHooks> table("Level hooks");
    return table;
}

LevelHooks* findLevelHooks(const std::string& levelName) { return levelHookTable().find(levelName); }
