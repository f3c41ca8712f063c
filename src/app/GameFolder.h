#pragma once
// The folder the game runs from. The game names its files relative to a
// folder holding Data/ and Assets/: the working folder when it holds them (a
// build's game folder, a test's scratch folder), else the program's own
// folder, else the installed layout's ../share/tunnelrush beside the
// program's bin/. An installed game's data belongs to the package: what the
// game writes (logs, rewritten archetypes and layers) then goes under the
// player's state folder instead (core/UserFolders.h).

#include <string>

// Enters the folder; false, with `problem` saying where it looked, when no
// folder holds the game's data (the working folder is kept).
bool enterGameFolder(std::string& problem);
