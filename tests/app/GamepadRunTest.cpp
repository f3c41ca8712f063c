// The game controller through the real program: synthetic controller events
// take the road a real pad's take (the --input script's "pad" lines become
// the platform's controller messages), and a pad plays the first minute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Automation.h"
#include "app/Gamepad.h"
#include "core/JsonRead.h"
#include "support/GameRun.h"

namespace {
std::string pad(int frame, const std::string& button) {
    return std::to_string(frame) + " pad " + button + " down\n" + std::to_string(frame + 1) + " pad " + button +
           " up\n";
}
const char* kTutorialDone = R"({"tunnelrushSettings": 1, "tutorialDone": true})";
}  // namespace

TEST(GamepadRunTest, APadPlaysTheFirstMinuteFromTheMenuToTheBuildMenu) {
    GameFolder game;
    game.smallWindow();
    game.writeFile("user/config/tunnelrush/settings.json", kTutorialDone);
    // The d-pad twice to the left of the cursor at the menu's middle: Play.
    // Then the station below it, the stick over to the build button (it
    // speeds up while held), the build menu, the d-pad up onto a tile (the
    // event log's button first, which stands nearer), B out, Start.
    const std::string input = "1 pad plug\n" + pad(5, "dpleft") + pad(8, "dpleft") + pad(12, "a") +
                              pad(60, "dpdown") + pad(64, "a") + "100 pad axis 1 0.28\n123 pad axis 0 0\n" +
                              pad(128, "a") + pad(148, "dpup") + pad(150, "dpup") + pad(160, "b") +
                              pad(170, "start");
    GameRun run = game.run({"--level", "LM", "--fixed-dt", "0.05", "--frames", "175", "--no-random-incidents",
                            "--stats-at", "104", "s104.json", "--stats-at", "124", "s124.json", "--stats-at", "155",
                            "s155.json"},
                           input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Json::Value at104, at124, at155;
    ASSERT_TRUE(json::parseText(game.readFile("s104.json"), at104));
    ASSERT_TRUE(json::parseText(game.readFile("s124.json"), at124));
    ASSERT_TRUE(json::parseText(game.readFile("s155.json"), at155));

    EXPECT_EQ(run.stats["controllers"].asInt(), 1);
    EXPECT_EQ(run.stats["currentLevel"].asString(), "L1");
    const Json::Value& actions = run.stats["actionsRun"];
    for (const char* action : {"Play", "ChangeScene", "DisplayNewMenu"})
        EXPECT_EQ(actions[action].asInt(), 1) << action << " in " << actions;
    // The stick: from the station's button at (-45, -11) to the build
    // button at (48, -37.2), faster in its second half than in its first.
    const float x0 = -45, x104 = at104["cursor"]["x"].asFloat(), x124 = at124["cursor"]["x"].asFloat();
    EXPECT_NEAR(x124, 48, 1.5f);
    EXPECT_NEAR(at124["cursor"]["y"].asFloat(), -37.2f, 1.5f);
    EXPECT_GT((x124 - x104) / 20, (x104 - x0) / 4 * 1.5f) << "no acceleration";
    // The d-pad put the cursor on a build tile, which says why it cannot be built.
    int pointed = 0;
    for (const Json::Value& b : at155["buildButtons"])
        if (b["popupShown"].asBool()) {
            ++pointed;
            EXPECT_EQ(b["popup"][3].asString(), "Not leased") << b;
        }
    EXPECT_EQ(pointed, 1) << at155["buildButtons"];
    EXPECT_FALSE(at155["paused"].asBool());
    // B backed out of nothing to pause; Start paused.
    EXPECT_TRUE(run.stats["paused"].asBool());
}

TEST(GamepadRunTest, BClosesSettingsWithoutQuittingAndUnpluggingIsSeenInSettings) {
    GameFolder game;
    game.smallWindow();
    // Settings is the menu's middle tile: the d-pad right onto Credits, back left.
    const std::string input = "1 pad plug\n2 pad plug\n" + pad(2, "dpright") + pad(3, "dpleft") + pad(4, "a") + "20 pad unplug\n" + pad(30, "b") +
                              pad(40, "b") + pad(44, "a") + pad(46, "b");
    GameRun run = game.run({"--level", "LM", "--fixed-dt", "0.05", "--frames", "60", "--no-draw", "--stats-at",
                            "25", "s25.json"},
                           input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Json::Value at25;
    ASSERT_TRUE(json::parseText(game.readFile("s25.json"), at25));
    bool shown = false;
    for (const Json::Value& t : at25["texts"])
        if (t["nameid"].asString() == "padid") {
            shown = true;
            EXPECT_EQ(t["text"].asString(), "Controller connected");
        }
    EXPECT_TRUE(shown) << at25["texts"];
    EXPECT_EQ(at25["controllers"].asInt(), 1);
    // Settings closed by B and opened again by A: the menu was left working,
    // and B in the menu with nothing open does not end the program.
    EXPECT_EQ(run.stats["frames"].asInt(), 60);
    EXPECT_EQ(run.stats["actionsRun"]["Settings"].asInt(), 2) << run.stats["actionsRun"];
}

TEST(GamepadTest, TheCursorRestsInTheDeadZoneAndSpeedsUpWhileTheStickIsHeld) {
    EXPECT_EQ(Gamepad::cursorSpeed(0.15f, -0.1f, 5.0), 0.0f);
    EXPECT_NEAR(Gamepad::cursorSpeed(1, 0, 0), Gamepad::kSlowSpeed, 1e-4);
    EXPECT_NEAR(Gamepad::cursorSpeed(0, -1, 10), Gamepad::kFastSpeed, 1e-4);
    EXPECT_LT(Gamepad::cursorSpeed(0.5f, 0, 0), Gamepad::cursorSpeed(1, 0, 0) / 2) << "a light touch is fine";
    EXPECT_LT(Gamepad::cursorSpeed(1, 0, 0.2), Gamepad::cursorSpeed(1, 0, 0.5));
}

TEST(GamepadTest, PadLinesOfAnInputScriptAreReadOrRefusedWithTheReason) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(parseInputScript("3 pad a down\n4 pad leftshoulder up\n5 pad axis -1 0.5\n6 pad plug\n7 pad unplug\n",
                                 events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, ScriptedEvent::Kind::PadButton);
    EXPECT_EQ(events[1].button, platform::PadButton::LeftShoulder);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].kind, ScriptedEvent::Kind::PadStick);
    EXPECT_FLOAT_EQ(events[2].x, -1);
    EXPECT_EQ(events[4].kind, ScriptedEvent::Kind::PadUnplug);
    for (const char* bad : {"1 pad", "1 pad a", "1 pad z down", "1 pad a sideways", "1 pad axis 2 0", "1 pad axis 0",
                            "1 pad plug now"}) {
        std::vector<ScriptedEvent> none;
        EXPECT_FALSE(parseInputScript(bad, none, error)) << bad;
        EXPECT_NE(error.find("pad"), std::string::npos) << error;
        EXPECT_TRUE(none.empty());
    }
}
