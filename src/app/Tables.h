#pragma once
// Fills every name table of the engine (components, scripts, button actions,
// level hooks, level-file records, the --stats sections, the parts of the
// state digest) from the wings' wiring files: the engine's own rows, then
// the interface's, then the game's. Called once before start-up, by the
// game's entry point and by every other program that runs the engine (the
// test suites, the fuzz targets, the benchmarks); a second call does nothing.
void enterAllTables();
