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
// game is left alone and not offered; a file that cannot be read as a save
// is moved aside (save.json.broken-1, -2, ...) so that nothing the player
// had is lost, and the menu goes on without "Continue".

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

enum class SaveState { None, Ready, Newer, Broken };
struct SaveFile {
    SaveState state = SaveState::None;
    Json::Value document;  // Ready only
};
// Reads the save at `path`. Newer and Broken each say so on one console
// line; a broken file is renamed aside first.
SaveFile readSave(const std::string& path);
// Writes `save` crash-safely over `path`; false with one console line.
bool writeSave(const std::string& path, const Json::Value& save);

// The save that "Continue" chose, restored by the game level's first frame.
Json::Value& pendingContinue();

}  // namespace savegame
