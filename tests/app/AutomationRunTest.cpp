// The real executable, driven by its automation flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/GameRun.h"

namespace {
// Width and height from a PNG's header.
bool pngSize(const std::string& path, uint32_t& w, uint32_t& h) {
    // Only the first 24 bytes are needed: the 8-byte signature, the length and type of the first
    // chunk, then the width and height. A missing or shorter file fails the read and returns
    // false, with w and h left as they were.
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
    if (b[0] != 0x89 || b[1] != 'P' || b[12] != 'I' || b[13] != 'H') return false;
    // PNG stores its numbers with the high byte first, so bytes 00 00 05 00 give 5 << 8 = 1280.
    // Each byte is widened to unsigned before the shift, as a value from 0x80 up moved by 24 would
    // not fit a signed 32-bit int.
    w = uint32_t(b[16]) << 24 | uint32_t(b[17]) << 16 | uint32_t(b[18]) << 8 | b[19];
    h = uint32_t(b[20]) << 24 | uint32_t(b[21]) << 16 | uint32_t(b[22]) << 8 | b[23];
    return true;
}
}  // namespace

TEST(AutomationRunTest, RunsTheAskedFramesWritesStatsAndAScreenshotOfTheWindow) {
    GameFolder game;
    const std::string shot = game.path() + "/shot.png";
    // The picture is asked for at frame 60, half-way, so the run has to go on after writing it.
    GameRun run = game.run({"--frames", "120", "--fixed-dt", "0.016", "--screenshot", "60", shot});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.stats["frames"].asInt(), 120);
    // The loading screen's frames are timed like every other frame.
    const int loading = run.stats["loadingFrames"].asInt();
    EXPECT_GE(loading, 1);
    // With one loading frame both clocks must show 121 * 0.016 = 1.936 s; the tolerance only
    // covers rounding.
    EXPECT_NEAR(run.stats["realSeconds"].asDouble(), (120 + loading) * 0.016, 1e-9);
    EXPECT_NEAR(run.stats["gameSeconds"].asDouble(), (120 + loading) * 0.016, 1e-9);
    EXPECT_EQ(run.stats["levels"][0].asString(), "LSplashScr");
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(pngSize(shot, w, h));
    EXPECT_EQ(w, run.stats["window"]["width"].asUInt());
    EXPECT_EQ(h, run.stats["window"]["height"].asUInt());
}

TEST(AutomationRunTest, FixedStepsAboveTheClampCountAsTheClamp) {
    GameFolder game;
    GameRun run = game.run({"--frames", "10", "--fixed-dt", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Each step of 0.5 s counts as 0.064 s: with one loading frame the clock shows 11 * 0.064 =
    // 0.704 s, not 5.5 s.
    EXPECT_NEAR(run.stats["gameSeconds"].asDouble(), (10 + run.stats["loadingFrames"].asInt()) * 0.064, 1e-9);
}

TEST(AutomationRunTest, AltEnterTogglesFullScreenAndBack) {
    GameFolder game;
    // 0x0D is the key code of Enter; sent as a system key it stands for Alt+Enter.
    GameRun once = game.run({"--frames", "10"}, "3 syskey 0x0D\n");
    ASSERT_EQ(once.exitCode, 0) << once.output;
    EXPECT_TRUE(once.stats["fullScreen"].asBool());
    // Compares the two JSON objects whole, so width and height must both match.
    EXPECT_EQ(once.stats["window"], once.stats["screen"]);
    // Full screen takes the whole screen for the viewport, without bars.
    EXPECT_EQ(once.stats["viewport"]["width"], once.stats["screen"]["width"]);
    EXPECT_EQ(once.stats["viewport"]["height"], once.stats["screen"]["height"]);
    EXPECT_NE(once.output.find("alt-enter\ntest fullscreen\n"), std::string::npos) << once.output;

    // The first run kept full screen in the player's settings; the second
    // starts from the defaults again.
    std::filesystem::remove_all(game.path() + "/user");
    GameRun twice = game.run({"--frames", "10"}, "3 syskey 0x0D\n6 syskey 0x0D\n");
    ASSERT_EQ(twice.exitCode, 0) << twice.output;
    EXPECT_FALSE(twice.stats["fullScreen"].asBool());
    EXPECT_EQ(twice.stats["window"]["width"].asInt(), 1280);
    EXPECT_EQ(twice.stats["window"]["height"].asInt(), 720);
    EXPECT_EQ(twice.stats["viewport"]["width"].asInt(), 1280);
    EXPECT_EQ(twice.stats["viewport"]["height"].asInt(), 720);

    // A window the player resized comes back at that size, not the
    // configuration's.
    GameRun resized = game.run({"--frames", "14", "--window", "640", "360"},
                               "2 resize 800 450\n5 syskey 0x0D\n9 syskey 0x0D\n");
    ASSERT_EQ(resized.exitCode, 0) << resized.output;
    EXPECT_FALSE(resized.stats["fullScreen"].asBool());
    // Three sizes are in play: 640 by 360 from the flag, 800 by 450 from the resize at frame 2,
    // and the whole screen from frame 5 to frame 9. The one in force just before full screen must
    // come back.
    EXPECT_EQ(resized.stats["window"]["width"].asInt(), 800);
    EXPECT_EQ(resized.stats["window"]["height"].asInt(), 450);
    // 800 by 450 has the same 16 to 9 shape as 1280 by 720, so the picture fills the width.
    EXPECT_EQ(resized.stats["viewport"]["width"].asInt(), 800);
}

TEST(AutomationRunTest, StartingInFullScreenCoversTheScreenAndAltEnterLeavesIt) {
    GameFolder game;
    game.writeFile("Data/Engine/Config.json",
                   R"({"Config": {"fullScreen_": true, "screenWidth_": 1280, "screenHeight_": 720}})");
    GameRun full = game.run({"--frames", "4"});
    ASSERT_EQ(full.exitCode, 0) << full.output;
    EXPECT_TRUE(full.stats["fullScreen"].asBool());
    EXPECT_EQ(full.stats["window"], full.stats["screen"]);
    // This run starts in full screen as well, so a single Alt+Enter has to end in a window; had it
    // started in one, the same key would leave fullScreen true.
    GameRun windowed = game.run({"--frames", "8"}, "3 syskey 0x0D\n");
    ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
    EXPECT_FALSE(windowed.stats["fullScreen"].asBool());
    EXPECT_EQ(windowed.stats["window"]["width"].asInt(), 1280);
    EXPECT_EQ(windowed.stats["window"]["height"].asInt(), 720);
}

TEST(AutomationRunTest, OtherSystemKeysAreSwallowed) {
    GameFolder game;
    // Alt+F4 and F10 do nothing: the run goes to its last frame.
    GameRun run = game.run({"--frames", "12"}, "2 syskey 0x73\n3 syskey 0x79\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Had either key closed the game, the count would stop short of 12.
    EXPECT_EQ(run.stats["frames"].asInt(), 12);
    EXPECT_FALSE(run.stats["fullScreen"].asBool());
}

TEST(AutomationRunTest, CloseRequestEndsTheRunAtTheNextFrame) {
    GameFolder game;
    // The limit of 1000 is far off, so a count of 6 can only come from the close request.
    GameRun run = game.run({"--frames", "1000"}, "5 close\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Frame 5 sees the quit message; the loop ends at the top of frame 6.
    EXPECT_EQ(run.stats["frames"].asInt(), 6);
}

TEST(AutomationRunTest, BadCommandLinesAndScriptsAreRefusedWithTheReason) {
    GameFolder game;
    struct Case {
        std::vector<std::string> flags;
        std::string input, expected;
    };
    const Case cases[] = {
        {{"--frames", "-3"}, "", "--frames takes a whole number"},
        {{"--frames", "ten"}, "", "--frames takes a whole number"},
        {{"--bogus"}, "", "unknown flag --bogus"},
        {{"--no-draw", "--screenshot", "2", "x.png"}, "", "need the picture that --no-draw leaves out"},
        {{"--frames", "5"}, "3 jump\n", "line 1: unknown event"},
        {{"--frames", "5"}, "# fine\n2 key 300 down\n", "line 2: key takes a code 0-255"},
        {{"--frames", "5"}, "x move 1 2\n", "line 1: a frame number comes first"},
        {{"--frames", "5"}, "3 click\n", "line 1: click takes archetype NAME, action ACTION [DATA] or tile SHOP"},
        {{"--frames", "5"},
         "3 click button Play\n",
         "line 1: click takes archetype NAME, action ACTION [DATA] or tile SHOP"},
        {{"--frames", "5"}, "3 click archetype Clock Hand\n", "line 1: unexpected words after the click's target"},
        {{"--frames", "5"}, "3 click tile GymOP now\n", "line 1: unexpected words after the click's target"},
        {{"--frames", "5"},
         "3 click action ChangeScene Sce1 now\n",
         "line 1: unexpected words after the click's target"},
        {{"--frames", "5"}, "3 pixel -1 4\n", "line 1: pixel takes X Y, window pixels 0-16384"},
        {{"--frames", "5"}, "3 resize 640\n", "line 1: resize takes W H, 1-16384"},
        {{"--frames", "5"}, "3 resize 0 360\n", "line 1: resize takes W H, 1-16384"},
        {{"--window", "640", "0"}, "", "--window takes W H, 1-16384 pixels"},
        {{"--window", "wide", "360"}, "", "--window takes W H, 1-16384 pixels"},
        {{"--incident", "7"}, "", "--incident takes KIND (0..6) or KIND@SECONDS"},
        {{"--incident", "2@soon"}, "", "--incident takes KIND (0..6) or KIND@SECONDS"},
        {{"--incident", "@5"}, "", "--incident takes KIND (0..6) or KIND@SECONDS"},
        {{"--bot", "lazy"}, "", "--bot takes passive, sensible or greedy"},
        {{"--bot-log", "bot.csv"}, "", "--bot-log, --bot-script and --bot-days go with --bot"},
        {{"--bot", "greedy", "--bot-days", "0"}, "", "--bot-days takes a number of days"},
        {{"--audio-lockstep", "--frames", "5"}, "", "--audio-lockstep goes with a --fixed-dt above 0"},
        {{"--audio-lockstep", "--fixed-dt", "0"}, "", "--audio-lockstep goes with a --fixed-dt above 0"},
    };
    for (const Case& c : cases) {
        GameRun run = game.run(c.flags, c.input);
        // 2 is the exit code of a refused start; other tests here expect 1 for a missing window
        // and 3 for missed clicks. Neither check stops the loop, so one run of the test reports
        // every failing row.
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}

TEST(AutomationRunTest, AClickNamesItsTargetByArchetypeOrActionAndAMissFailsTheRunWithItsLine) {
    GameFolder game;
    const std::string input =
        "3 click archetype SpeedButton\n"
        "10 click action ChangeScene Sce1\n"
        "40 click archetype NoSuchThing\n"
        "41 click action ChangeScene Nowhere\n"
        "42 click tile GymOP\n";
    GameRun run = game.run({"--level", "L1", "--no-draw", "--fixed-dt", "0.016", "--frames", "60"}, input);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_DOUBLE_EQ(run.stats["gameSpeed"].asDouble(), 2.0);
    EXPECT_EQ(run.stats["game"]["currentStation"].asString(), "Sce1");
    EXPECT_EQ(run.stats["actionsRun"]["ChangeScene"].asInt(), 1);
    // The misses go on their way without a click; the run reaches its last frame.
    EXPECT_EQ(run.stats["missedClicks"].asInt(), 3);
    EXPECT_EQ(run.stats["frames"].asInt(), 60);
    EXPECT_NE(run.output.find("--input line 3: no \"NoSuchThing\" is on view at frame 40; nothing clicked"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("--input line 4: no button of action \"ChangeScene\" with data \"Nowhere\" is on "
                              "view at frame 41; nothing clicked"),
              std::string::npos)
        << run.output;
    // The build menu is shut: no tile is on view.
    EXPECT_NE(run.output.find("--input line 5: no build tile for \"GymOP\" is on view at frame 42; nothing clicked"),
              std::string::npos)
        << run.output;
}

TEST(AutomationRunTest, BrokenConfigurationStartsWithDefaults) {
    GameFolder game;
    game.writeFile("Data/Engine/Config.json", "{ \"Config\": { \"screenWidth_\": ");
    GameRun run = game.run({"--frames", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The fallback of 1024 by 768 differs from the 1280 by 720 that other tests here expect, so a
    // size taken from a readable configuration would show.
    EXPECT_EQ(run.stats["window"]["width"].asInt(), 1024);
    EXPECT_EQ(run.stats["window"]["height"].asInt(), 768);
    EXPECT_EQ(run.output.find("Failed to parse"), std::string::npos) << run.output;
}

TEST(AutomationRunTest, WithoutADisplayTheWindowFailureEndsTheRunAndARunWithoutDrawingGoesOn) {
    GameFolder game;
    // getenv gives null for an unset variable, and a string must not be built from null.
    std::string saved = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    // Names the X11 driver so that SDL does not try another one; without DISPLAY that driver has
    // no screen to open.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    GameRun headless = game.run({"--frames", "3"});
    // A run without drawing asks for no display at all, and still loads every
    // picture's name and the sheet, one loading frame each, as a drawn run.
    GameRun blind = game.run({"--frames", "3", "--no-draw", "--fixed-dt", "0.02"});
    // Restored before the first expectation, so a failed check cannot leave later tests without a
    // display.
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    // Without a window there is nothing to play: the program says so and ends.
    EXPECT_EQ(headless.exitCode, 1) << headless.output;
    EXPECT_NE(headless.output.find("window with OpenGL 3.3; the game cannot start"), std::string::npos)
        << headless.output;
    EXPECT_NE(headless.output.find("Error: Could not initialize the window."), std::string::npos) << headless.output;
    EXPECT_EQ(blind.exitCode, 0) << blind.output;
    EXPECT_EQ(blind.output.find("Could not initialize"), std::string::npos) << blind.output;
    EXPECT_EQ(blind.stats["frames"].asInt(), 3);
    EXPECT_GT(blind.stats["textures"].asInt(), 1);
    EXPECT_GE(blind.stats["loadingFrames"].asInt(), blind.stats["textures"].asInt());
    EXPECT_EQ(blind.stats["drawCalls"].asInt(), 0);
    // Its sound keeps the frames' time, not a device's: 0.02 s of sound
    // (960 samples at 48 kHz) a frame, however fast the frames run.
    EXPECT_FALSE(blind.stats["sound"]["device"].asBool());
    // 3 * 960 = 2880 samples: the clock counts the three asked frames and not the loading frames,
    // which would make it larger.
    EXPECT_EQ(blind.stats["sound"]["dspClock"].asUInt64(), 3u * 960u) << blind.stats["sound"];
}
