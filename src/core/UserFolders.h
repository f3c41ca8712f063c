#pragma once
// The player's own folders, where the game keeps what belongs to the player
// rather than to the installed game: settings in the configuration folder,
// saved games in the data folder, logs and rewritten files in the state
// folder. Each is "tunnelrush" under $XDG_CONFIG_HOME, $XDG_DATA_HOME or
// $XDG_STATE_HOME, or under ~/.config, ~/.local/share or ~/.local/state when
// the variable is unset, empty or not an absolute path. Empty when not even
// $HOME is known: then nothing of the player's is kept.

#include <json/json.h>

#include <string>

namespace userfolders {

std::string config();
std::string data();
std::string state();

// What became of reading one of the player's files (settings, key bindings):
// a JSON object whose member `versionKey` holds its format version, 1 up to
// `newest`. Only Readable fills `document`; Newer gives the file's `version`.
// Denied: the file is there but may not be opened (its permissions), which
// says nothing of what is inside; `reason` then gives the system's words.
// The callers say in their own words what they do instead.
enum class PlayerFile { Missing, Denied, Unreadable, Foreign, Newer, Readable };
PlayerFile readPlayerFile(const std::string& path, const char* versionKey, int newest, Json::Value& document,
                          int& version, std::string* reason = nullptr);

}  // namespace userfolders
