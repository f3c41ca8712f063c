#pragma once
// The saved game: what lasts from one day to the next, written once each
// ended day is settled (the leases confirmed, the takings in the history,
// the stations emptied) and read back by the main menu's "Continue", which
// starts the game level and the next morning exactly as it would have come.
//
// One JSON file, save.json in the player's data folder, with its format
// version under "tunnelrushSave":
//
//     {"tunnelrushSave": 1, "money": 214.0, "daysPlayed": 3, "weekday": 3,
//      "history": [...], "stations": [...], "shops": [...], "leases": [...],
//      "festivals": {...}, "randomEvents": {...}, "random": "..."}
//
// Times are kept as offsets from the moment of the save, since the game
// clock of a continued run starts again from nothing. A file from a newer
// game is not offered, and kept: the first day saved moves it aside
// (save.json.newer-1, -2, ...). A file that cannot be read as a save, or
// whose values are out of place, is moved aside (save.json.broken-1, ...)
// so that nothing the player had is lost, and the menu goes on without
// "Continue". One the player may not open is left as it is and never
// written over. Each of these is also told to the player in the game.

#include <json/json.h>

#include <string>

class GlobalGC;
class Level;

namespace savegame {

inline constexpr int kVersion = 1;
inline constexpr const char* kVersionKey = "tunnelrushSave";

// The game as it stands between two days.
Json::Value capture(const GlobalGC& gc);
// Whether `save` can be restored; `problem` names the first thing wrong.
bool check(const Json::Value& save, std::string& problem);
// Puts the saved game into the controller and the game level that has
// just started (its stations and rows initialised), then begins the next
// morning. False, with `problem`, when the document does not check: then
// nothing has changed.
bool restore(GlobalGC& gc, Level& level, const Json::Value& save, std::string& problem);

// The save's place: save.json in the player's data folder, or empty when
// the player has no folders (then nothing is saved).
std::string savePath();

enum class SaveState { None, Ready, Newer, Broken, Denied };
struct SaveFile {
    SaveState state = SaveState::None;
    Json::Value document;  // Ready only
};
// Reads the save at `path`. Newer, Broken and Denied each say so on one
// console line and to the player; a broken file is renamed aside first.
SaveFile readSave(const std::string& path);
// Writes `save` crash-safely over `path`, once what stands there is a save
// this game could continue (anything else is moved aside first); false,
// with one console line and a word to the player, when it is not written.
bool writeSave(const std::string& path, const Json::Value& save);

// The save that "Continue" chose, restored by the game level's first frame.
Json::Value& pendingContinue();

}  // namespace savegame
