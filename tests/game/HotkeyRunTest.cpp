// The game's keys pressed in the real game: each does what its button does,
// only while the day runs, and a key file in the player's configuration
// folder rebinds them or, when it cannot be used, leaves the defaults.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/JsonRead.h"
#include "support/GameRun.h"

namespace {
// Key codes in these scripts are Windows virtual-key values, in which digits and capital letters
// equal their characters. That is why '3' or 'P' can be passed as a key, while a lower-case 'p'
// would mean a different one.
constexpr int kShift = 0x10;

// "key" lines for one press: down at `frame`, up at the next.
std::string press(int frame, int key) {
    // The key is an int, so the stream writes its number: press(10, '3') gives "10 key 51 down"
    // and "11 key 51 up".
    std::ostringstream out;
    out << frame << " key " << key << " down\n" << frame + 1 << " key " << key << " up\n";
    return out.str();
}

// Shift has to enclose the whole press of the other key. shiftPress(10, '1') puts Shift down at
// frame 10, 1 down at 11 and up at 12, and Shift up at 13, so it takes four frames and the next
// press must start after them.
std::string shiftPress(int frame, int key) {
    std::ostringstream out;
    out << frame << " key " << kShift << " down\n"
        << press(frame + 1, key) << frame + 3 << " key " << kShift << " up\n";
    return out.str();
}

// The seed and the frame time are fixed, so runs differ only by their input and the files in the
// folder. The 60 frames of 0.05 s end long before midnight, even at speed 4.
GameRun play(const GameFolder& game, const std::string& input, int frames = 60) {
    return game.run({"--level", "L1", "--fixed-dt", "0.05", "--frames", std::to_string(frames), "--seed", "5"}, input);
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(HotkeyRunTest, EachKeyDoesWhatItsButtonDoes) {
    struct Case {
        const char* what;
        std::string input;
        double speed;
        bool paused;
        const char* station;  // the scene on view at the end
    };
    // Two presses in one row are four frames apart, so the first key is up again (frame 11) before
    // the second goes down (frame 14). An empty station means the outside view. In the Shift+2 row
    // the speed of 1.0 also shows that the 2 is not taken as the plain key, which would give 2.0.
    const Case cases[] = {
        {"3 sets speed 4", press(10, '3'), 4.0, false, ""},
        {"2 sets speed 2", press(10, '2'), 2.0, false, ""},
        {"1 after 3 sets speed 1", press(10, '3') + press(14, '1'), 1.0, false, ""},
        {"a held key acts once", "10 key 32 down\n11 key 32 down\n12 key 32 down\n13 key 32 up\n", 1.0, true, ""},
        {"Space pauses", press(10, ' '), 1.0, true, ""},
        {"Space again resumes", press(10, ' ') + press(14, ' '), 1.0, false, ""},
        {"Escape's pause also ends with Space", press(10, 0x1B) + press(14, ' '), 1.0, false, ""},
        {"no speed key while paused", press(10, ' ') + press(14, '3'), 1.0, true, ""},
        {"Shift+1 goes to the first station", shiftPress(10, '1'), 1.0, false, "Sce1"},
        {"Tab goes to the next open station", press(10, 0x09), 1.0, false, "Sce1"},
        {"Shift+2: not open on the first day", shiftPress(10, '2'), 1.0, false, ""},
        {"L without an event log does nothing", press(10, 'L'), 1.0, false, ""},
    };
    // No key file is put in this folder, so each case runs on the default keys.
    GameFolder game;
    game.smallWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run = play(game, c.input);
        // ASSERT leaves the whole test, so the cases after a failed run are not played.
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_DOUBLE_EQ(run.stats["gameSpeed"].asDouble(), c.speed);
        EXPECT_EQ(run.stats["paused"].asBool(), c.paused);
        EXPECT_EQ(run.stats["game"]["currentStation"].asString(), c.station);
        EXPECT_EQ(run.output.find("Button \""), std::string::npos) << run.output;
    }
}

TEST(HotkeyRunTest, TheDaysEndTakesNoKeys) {
    GameFolder game;
    game.smallWindow();
    // Speed 4 through its key, then a day of frames a game minute long:
    // midnight comes, and the keys pressed on the result screen do nothing.
    const std::string input = press(3, '3') + press(1150, ' ') + press(1154, '1') + shiftPress(1158, '1');
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1170"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.stats["game"]["dayEnd"].asBool());
    // Each late press would leave its own trace: 1 would bring the speed back to 1.0, Space would
    // pause and Shift+1 would open Sce1.
    EXPECT_DOUBLE_EQ(run.stats["gameSpeed"].asDouble(), 4.0);
    EXPECT_FALSE(run.stats["paused"].asBool());
    EXPECT_EQ(run.stats["game"]["currentStation"].asString(), "");
}

TEST(HotkeyRunTest, AKeyFileRebindsTheKeysAndIsNeverWritten) {
    GameFolder game;
    game.smallWindow();
    const std::string file = "user/config/tunnelrush/keys.json";
    const std::string keys = R"({"tunnelrushKeys": 1, "speed4": "F5", "pause": "P", "station1": "Shift+Keypad 1"})";
    game.writeFile(file, keys);
    // F5 for speed 4; the old 3 now does nothing.
    GameRun speed = play(game, press(10, 0x74) + press(14, '3'));
    ASSERT_EQ(speed.exitCode, 0) << speed.output;
    EXPECT_DOUBLE_EQ(speed.stats["gameSpeed"].asDouble(), 4.0);
    // A line with "Keys:" is the game's complaint about a key file, so a usable file must produce
    // none.
    EXPECT_EQ(speed.output.find("Keys:"), std::string::npos) << speed.output;
    // P pauses, Space no longer does.
    GameRun pause = play(game, press(10, ' ') + press(14, 'P'));
    // Pause is a toggle: had both Space and P worked, the second would have resumed the game and
    // this would be false.
    EXPECT_TRUE(pause.stats["paused"].asBool());
    GameRun station = play(game, shiftPress(10, 0x61));
    EXPECT_EQ(station.stats["game"]["currentStation"].asString(), "Sce1");
    EXPECT_EQ(game.readFile(file), keys);
}

TEST(HotkeyRunTest, AKeyFileThatCannotBeUsedGivesOneLineAndTheDefaultKeys) {
    // Each text fails for a reason of its own. "pause": "3" collides with a key the file doesn't
    // mention, the default of speed 4. The 5000 brackets are balanced, so that text is not simply
    // cut off like the first two.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"broken", "{\"tunnelrushKeys\": 1, \"pause\": "},
        {"truncated", "{\"tunnelrushKeys\": 1, \"speed4\": \"F"},
        {"not an object", "[\"Space\"]"},
        {"not ours", "{\"pause\": \"P\"}"},
        {"a key of the wrong type", "{\"tunnelrushKeys\": 1, \"speed4\": 5}"},
        {"a key SDL has no name for", "{\"tunnelrushKeys\": 1, \"speed4\": \"Banana\"}"},
        {"an unknown command", "{\"tunnelrushKeys\": 1, \"jump\": \"J\"}"},
        {"one key for two commands", "{\"tunnelrushKeys\": 1, \"pause\": \"3\"}"},
        {"deeply nested",
         "{\"tunnelrushKeys\": 1, \"pause\": " + std::string(5000, '[') + std::string(5000, ']') + "}"},
        {"newer", "{\"tunnelrushKeys\": 2, \"speed4\": \"F5\"}"},
    };
    GameFolder game;
    game.smallWindow();
    const std::string file = "user/config/tunnelrush/keys.json";
    for (const auto& [what, text] : files) {
        SCOPED_TRACE(what);
        // Each case overwrites the same file, so a run sees only its own text.
        game.writeFile(file, text);
        GameRun run = play(game, press(10, '3'), 30);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Exactly one line: a refused file is neither passed over in silence nor reported
        // repeatedly.
        EXPECT_EQ(count(run.output, "Keys: "), 1) << run.output;
        EXPECT_DOUBLE_EQ(run.stats["gameSpeed"].asDouble(), 4.0) << "the default 3";
        EXPECT_EQ(game.readFile(file), text);
    }
}

TEST(HotkeyRunTest, EscapeAtTheLeasePanelShowsThePauseMenuAboveThePanel) {
    GameFolder game;
    game.smallWindow();
    // Speed 4, the first station, the day's end and its card's button: the
    // lease panel rises; then Escape.
    const std::string input = clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                              clickAction(14, "ChangeScene", "Sce1") + clickAction(1200, "CheckSpawnLease") +
                              press(1230, 0x1B);
    GameRun run = game.run(
        {"--level", "L1", "--fixed-dt", "0.064", "--frames", "1245", "--seed", "5", "--no-random-incidents"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.stats["paused"].asBool());
    Json::Value layers;
    ASSERT_TRUE(json::parseText(game.readFile("Data/Layer/layer.json"), layers));
    std::map<std::string, int> order;
    // The order comes from the game's own layer file, so the layers may be renumbered without
    // touching this test as long as the pause menu stays above.
    for (const Json::Value& l : layers["Layer"]) order[l["Layername"].asString()] = l["Layerorder"].asInt();
    // Start values beyond the orders in use. If nothing matched, the final comparison would hold
    // by itself (1 << 30 > -1), so both are checked for a real match first.
    int lowestPause = 1 << 30, highestPanel = -1;
    for (const Json::Value& shown : run.stats["shown"]) {
        const std::string layer = shown["layer"].asString();
        // Checked before the lookups below, because operator[] would quietly enter an unknown
        // layer with order 0.
        ASSERT_TRUE(order.count(layer)) << layer;
        // rfind from position 0 can only match at the start, so this tests for a prefix.
        if (layer.rfind("PauseMenu", 0) == 0) lowestPause = std::min(lowestPause, order[layer]);
        if (layer.rfind("Lease", 0) == 0 || layer.rfind("StationUnlock", 0) == 0)
            highestPanel = std::max(highestPanel, order[layer]);
    }
    ASSERT_GE(highestPanel, 0) << "the lease panel is up";
    ASSERT_LT(lowestPause, 1 << 30) << "the pause menu is shown";
    // Lowest against highest covers every pair: with pause layers 40 and 41 and panel layers 30
    // and 35, 40 > 35 puts the whole menu above the whole panel.
    EXPECT_GT(lowestPause, highestPanel) << "the pause menu is drawn over the panel";
}
