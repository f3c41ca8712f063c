#pragma once
// The game's keys: Space pauses and resumes, 1/2/3 set the game speed, L
// opens and closes the event log, Tab goes to the next open station and
// Shift+1/2/3 to station 1/2/3. Each key runs the action the matching button
// runs (the button-action table), so a key can do nothing a player could not
// click. They work only in the game level while the day runs: not at the
// day's end, and while paused only the pause key (to resume).
//
// The player may rebind them in keys.json of the configuration folder:
//
//     {"tunnelrushKeys": 1, "pause": "P", "station1": "Shift+F1"}
//
// Key names are SDL's. The file is only ever read; a file that cannot be
// used gives one console line and the default keys.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Level;

namespace hotkeys {

enum class Command { Pause, Speed1, Speed2, Speed4, EventLog, NextStation, Station1, Station2, Station3, PreviousStation };
// The commands a key can be bound to; the controller's shoulders also go
// back a station (PreviousStation), which has no key.
constexpr int kCommands = 9;

struct Binding {
    uint32_t key = 0;  // virtual-key code
    bool shift = false;
    bool operator==(const Binding&) const = default;
};

struct KeyMap {
    static constexpr int kVersion = 1;
    std::array<Binding, kCommands> bindings{{{0x20, false},
                                             {0x31, false},
                                             {0x32, false},
                                             {0x33, false},
                                             {0x4C, false},
                                             {0x09, false},
                                             {0x31, true},
                                             {0x32, true},
                                             {0x33, true}}};
    const Binding& of(Command c) const { return bindings[std::size_t(c)]; }
    bool operator==(const KeyMap&) const = default;
};

// The file's name for a command ("pause", "speed1", ..., "station3").
const char* commandName(Command c);
// "Space", "Shift+1".
std::string bindingName(const Binding& b);
// The bindings of the file over the defaults; a file that cannot be used
// (or none) gives the defaults, with one console line when it exists.
KeyMap loadKeyMap(const std::string& path);

// The run's keys, loaded once at start-up.
KeyMap& keyMap();

// A key's press (not its repeat) in the game, with Shift held or not; true
// when a key of the game took it.
bool press(uint32_t key, bool shift);
// What a key of `command` does, under the same rules; the controller's way in.
bool perform(Command command);

// The key list of the pause screen: the keys and what they do, a row for
// each group of commands ("1 2 3", "speed 1x 2x 4x"), Escape last.
std::vector<std::pair<std::string, std::string>> keyRows(const KeyMap& map);
// Writes the run's key list into the texts of the pause screen's
// "PauseKeyList" in the game level, when it has one: its first text is the
// title, then a key text and a description text for each row.
void showKeyList(Level& level);

}  // namespace hotkeys
