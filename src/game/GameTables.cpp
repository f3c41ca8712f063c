#include "game/GameTables.h"

// The game's rows of the engine's name tables. Every game component,
// script, button action, level hook and level-file record joins here with
// one line; nothing below src/game/ names the game.
void enterGameTables() {}
