#pragma once
// Enters the game's components, scripts, button actions, level hooks and
// level-file records into the engine's tables; the assembly calls it once
// before start-up, after the interface's own rows.
void enterGameTables();
// Reads the game's tuning files (the day clock) at start-up, after the archetypes.
void loadGameTuning();
