#pragma once
// Where the saved game meets the running one: the save at each settled day
// of the game level, the main menu's "Continue" tile (offered only when a
// save can be continued) and its action, and the game level's first frame
// that puts the chosen save back.

#include <json/json.h>

#include <string>

class Button;
class Level;

namespace savegame {

// The settled day of a game (not of the tutorial) is written to the save.
void saveSettledDay();
// The main menu as it opens: the "Continue" tile stays only when the save
// can be continued; otherwise it leaves the row before the row is laid out.
// What the player must be told (a save kept aside, damaged settings) shows
// on a strip below the tiles.
void offerContinue(Level& menu);
// "ContinueGame": starts the game level with the save read once more.
void continueGame(Button& button);
// Each frame of the game level: on the first, the save "Continue" chose is
// put back; what the player must be told becomes a status line of the day.
void continueChosenSave(Level& game);
// The mods a save was played with that are not in use now, as the player
// reads them ("the mod \"a\"", "the mods \"a\" and \"b\""), or "" when none.
std::string missingMods(const Json::Value& save);

// Each morning's state digest, part by part, for the report's "mornings"
// (the latest 32): a continued game is held against the same game played
// straight on.
void recordMorning();
void writeMornings(Json::Value& stats);
// Every notice the player was shown, in the words shown.
void writePlayerNotices(Json::Value& stats);

}  // namespace savegame
