#include "game/hud/Hotkeys.h"

#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "core/UserFolders.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/basics/Line.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "platform/Platform.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Menus.h"
#include "ui/Picking.h"

namespace hotkeys {

namespace {
constexpr const char* kNames[kCommands] = {"pause",       "speed1",   "speed2",   "speed4",  "eventLog",
                                           "nextStation", "station1", "station2", "station3"};
constexpr uint32_t kShift = 0x10;

// "Shift+1" or "Tab"; false for a name SDL does not know, a key the game
// cannot read, or Shift alone.
bool parseBinding(const std::string& text, Binding& out) {
    static const std::string prefix = "Shift+";
    Binding b;
    std::string name = text;
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
        b.shift = true;
        name = name.substr(prefix.size());
    }
    b.key = platform::virtualKeyNamed(name);
    // Escape stays the pause menu's own key; Shift is the modifier.
    if (b.key == 0 || b.key == kShift || b.key == 0x1B) return false;
    out = b;
    return true;
}

// A button of the level whose action is one of `types`, or null.
Button* buttonOfType(Level& level, std::initializer_list<const char*> types, const std::string& data = "",
                     const char* scene = nullptr) {
    for (Scene& s : level.scenes()) {
        if (scene && s.name != scene) continue;
        for (Entity& e : s.entities) {
            if (!e.has<Button>()) continue;
            Button& b = e.get<Button>();
            if (!data.empty() && b.buttondata_ != data) continue;
            for (const char* t : types)
                if (b.buttontype_ == t) return &b;
        }
    }
    return nullptr;
}

// Runs the table's action `name` on `button`; false when either is missing.
bool run(const char* name, Button* button) {
    const ButtonAction* action = findButtonAction(name);
    // A key does what a click on the button would, and no more.
    if (!action || !*action || !button || !ui::mayAct(*button)) return false;
    (*action)(*button);
    return true;
}

bool setSpeed(Level& level, const char* action) {
    // The speed button's own action moves on with each click; whichever it
    // holds now, it is the button that shows the speed.
    return run(action, buttonOfType(level, {"GameSpeed1", "GameSpeed2", "GameSpeed4"}));
}

// A station scene the player can go to: open by now and with a station in it.
bool stationOpen(Level& level, const std::string& scene) {
    GlobalGC& gc = GlobalGC::instance();
    if (!level.hasScene(scene) || gc.daysPlayed < openingDay(scene)) return false;
    StationRecord* record = stationTable().find({level.name(), scene});
    if (!record) return false;
    for (const EntityHandle& s : record->stations)
        if (alive(s)) return true;
    return false;
}

bool goToStation(Level& level, const std::string& scene) {
    GlobalGC& gc = GlobalGC::instance();
    if (!stationOpen(level, scene) || (gc.hasCurrentStation() && gc.currentKey.second == scene)) return false;
    // The outside view's button of that station: what a click on it does.
    return run("ChangeScene", buttonOfType(level, {"ChangeScene"}, scene, levelnames::kOutsideScene));
}

// The next open station after the one on view (direction 1) or before it (-1).
bool nextStation(Level& level, int direction) {
    GlobalGC& gc = GlobalGC::instance();
    const std::string now = gc.hasCurrentStation() ? gc.currentKey.second : std::string();
    const int stations = int(theLine().size());
    int from = direction < 0 ? stations : -1;
    for (int i = 0; i < stations; ++i)
        if (now == theLine()[std::size_t(i)].scene) from = i;
    for (int step = 1; step <= stations; ++step) {
        const char* scene = theLine()[std::size_t((from + direction * step + 2 * stations) % stations)].scene;
        if (scene != now && stationOpen(level, scene)) return goToStation(level, scene);
    }
    return false;
}

bool togglePause() {
    Level* level = Levels::instance().currentLevel;
    if (level->paused()) {
        ui::resumeLevel();
        ui::closeAllPanels();
        return true;
    }
    // Not in the middle of a zoom or of an action waiting for the camera,
    // as with Escape.
    GraphicsClass* graphics = Service<GraphicsClass>::get();
    if (graphics && graphics->transition()) return false;
    ui::pauseLevel();
    ui::closeAllPanels();
    return true;
}
}  // namespace

const char* commandName(Command c) {
    return std::size_t(c) < std::size_t(kCommands) ? kNames[std::size_t(c)] : "previousStation";
}

std::string bindingName(const Binding& b) {
    std::string name = platform::keyName(b.key);
    if (name.empty()) name = "?";
    return b.shift ? "Shift+" + name : name;
}

KeyMap loadKeyMap(const std::string& path) {
    const KeyMap defaults;
    Json::Value document;
    int version = 0;
    std::string why;
    switch (userfolders::readPlayerFile(path, "tunnelrushKeys", KeyMap::kVersion, document, version, &why)) {
        case userfolders::PlayerFile::Missing:
            return defaults;
        case userfolders::PlayerFile::Denied:
            console::line("Keys: ", path, " cannot be opened (", why, "); the default keys are used");
            return defaults;
        case userfolders::PlayerFile::Unreadable:
            console::line("Keys: ", path, " cannot be read as key bindings; the default keys are used");
            return defaults;
        case userfolders::PlayerFile::Foreign:
            console::line("Keys: ", path, " is not a Tunnelrush key file; the default keys are used");
            return defaults;
        case userfolders::PlayerFile::Newer:
            console::line("Keys: ", path, " is from a newer game (version ", version, "); the default keys are used");
            return defaults;
        case userfolders::PlayerFile::Readable:
            break;
    }
    KeyMap map;
    std::string wrong;
    for (const std::string& member : document.getMemberNames()) {
        if (member == "tunnelrushKeys") continue;
        int command = -1;
        for (int c = 0; c < kCommands; ++c)
            if (member == kNames[c]) command = c;
        const Json::Value& v = document[member];
        Binding b;
        if (command < 0 || !v.isString() || !parseBinding(v.asString(), b)) {
            wrong += (wrong.empty() ? "" : ", ") + member;
            continue;
        }
        map.bindings[std::size_t(command)] = b;
    }
    if (!wrong.empty()) {
        console::line("Keys: ", path, ": ", wrong, " not a command with a key SDL names; the default keys are used");
        return defaults;
    }
    // One key for two commands would leave one of them out of reach.
    for (int a = 0; a < kCommands; ++a)
        for (int b = a + 1; b < kCommands; ++b)
            if (map.bindings[a] == map.bindings[b]) {
                console::line("Keys: ", path, ": ", kNames[a], " and ", kNames[b], " share ",
                              bindingName(map.bindings[a]), "; the default keys are used");
                return defaults;
            }
    return map;
}

KeyMap& keyMap() {
    static KeyMap map;
    return map;
}

bool press(uint32_t key, bool shift) {
    const KeyMap& map = keyMap();
    int command = -1;
    for (int c = 0; c < kCommands; ++c)
        if (map.bindings[c] == Binding{key, shift}) command = c;
    if (command < 0) return false;
    return perform(Command(command));
}

bool perform(Command c) {
    Level* level = Levels::instance().currentLevel;
    if (!level || level->name() != levelnames::kGame) return false;
    // The day's end (its screen and what opens from it) takes no keys.
    if (GlobalGC::instance().clock.dayEnd_) return false;
    if (c == Command::Pause) return togglePause();
    if (level->paused()) return false;
    switch (c) {
        case Command::Speed1:
            return setSpeed(*level, "GameSpeed1");
        case Command::Speed2:
            return setSpeed(*level, "GameSpeed2");
        case Command::Speed4:
            return setSpeed(*level, "GameSpeed4");
        case Command::EventLog:
            // The log's own button; a game without the log has no such action.
            return run("ToggleEventLog", buttonOfType(*level, {"ToggleEventLog"}));
        case Command::NextStation:
            return nextStation(*level, 1);
        case Command::PreviousStation:
            return nextStation(*level, -1);
        case Command::Station1:
        case Command::Station2:
        case Command::Station3:
            return goToStation(*level, theLine()[std::size_t(int(c) - int(Command::Station1))].scene);
        default:
            return false;
    }
}

std::vector<std::pair<std::string, std::string>> keyRows(const KeyMap& map) {
    // Three keys of one row that all take Shift name it once.
    auto three = [&](Command a, Command b, Command c) {
        const Binding &x = map.of(a), &y = map.of(b), &z = map.of(c);
        if (x.shift && y.shift && z.shift)
            return "Shift+" + bindingName({x.key, false}) + " " + bindingName({y.key, false}) + " " +
                   bindingName({z.key, false});
        return bindingName(x) + " " + bindingName(y) + " " + bindingName(z);
    };
    return {{bindingName(map.of(Command::Pause)), "pause / resume"},
            {three(Command::Speed1, Command::Speed2, Command::Speed4), "speed 1x 2x 4x"},
            {bindingName(map.of(Command::EventLog)), "event log"},
            {bindingName(map.of(Command::NextStation)), "next station"},
            {three(Command::Station1, Command::Station2, Command::Station3), "station 1 2 3"},
            {"Escape", "pause menu"}};
}

void showKeyList(Level& level) {
    Scene* pause = level.sceneNamed(levelnames::kPauseScene);
    if (!pause) return;
    for (Entity& e : pause->entities)
        if (e.info().archetypeName == "PauseKeyList" && e.has<FontComponent>()) {
            auto& records = e.get<FontComponent>().records;
            // After the title, a key text and its description per row.
            auto text = records.begin();
            if (text != records.end()) ++text;
            for (const auto& [keys, what] : keyRows(keyMap())) {
                if (text == records.end()) break;
                (text++)->text = keys;
                if (text == records.end()) break;
                (text++)->text = what;
            }
        }
}

}  // namespace hotkeys
