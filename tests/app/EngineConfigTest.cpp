/*
 * Checks readEngineConfig by writing small JSON files into a scratch folder, reading each one back
 * and comparing both the returned settings and the exact text printed to stdout. The first test
 * feeds well-formed files whose single keys may be refused, so the other keys must still count.
 * The second feeds paths that yield no usable "Config" object, where the whole default
 * configuration must come back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Engine.h"
#include "core/JsonRead.h"
#include "support/ScratchFolder.h"

TEST(EngineConfigTest, EachKeyTakesOnlyItsOwnJsonTypeAndRangeAndSaysWhichItRefused) {
    // The default width is 1024, so a case that expects 1024 together with a message shows a
    // refused value, not one that was read.
    struct Case {
        const char* config;
        int32_t width;
        bool console;
        std::string level;
        // Matched as a substring, so a bare key name is enough; an empty string means that nothing
        // at all may be printed.
        const char* line;  // what is said, after the file's path
    };
    // A number counts by its value, not its spelling: 1280.0 passes as 1280, while 800.5 does not.
    // 1e9 is whole and fits an int32_t but is above 16384; 3000000000 does not even fit. The case
    // with level 5 and width 1600 shows that one refused key leaves its neighbour in force.
    const Case cases[] = {
        {R"({"screenWidth_": 1280.0})", 1280, true, "LSplashScr", ""},
        {R"({"screenWidth_": "1280"})", 1024, true, "LSplashScr",
         ": \"screenWidth_\" is no whole number of pixels from 160 to 16384; 1024 is used\n"},
        {R"({"screenWidth_": 800.5})", 1024, true, "LSplashScr", "screenWidth_"},
        {R"({"screenWidth_": 3000000000})", 1024, true, "LSplashScr", "screenWidth_"},
        {R"({"screenWidth_": 1e9})", 1024, true, "LSplashScr", "screenWidth_"},
        {R"({"screenWidth_": true})", 1024, true, "LSplashScr", "screenWidth_"},
        {R"({"screenWidth_": -640})", 1024, true, "LSplashScr", "screenWidth_"},
        {R"({"screenWidth_": 16384})", 16384, true, "LSplashScr", ""},
        {R"({"displayConsole_": 1})", 1024, true, "LSplashScr",
         ": \"displayConsole_\" is no true or false; true is used\n"},
        {R"({"displayConsole_": false})", 1024, false, "LSplashScr", ""},
        {R"({"defaultLevel_": 5, "screenWidth_": 1600})", 1600, true, "LSplashScr",
         ": \"defaultLevel_\" is no text; \"LSplashScr\" is used\n"},
        {R"({"defaultLevel_": "LM"})", 1024, true, "LM", ""},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        std::string path = dir.write("Config.json", std::string(R"({"Config": )") + c.config + "}");
        // Only the read is captured; the capture has to end before the next round, as googletest
        // allows one stdout capture at a time.
        testing::internal::CaptureStdout();
        EngineConfig config = readEngineConfig(path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(config.screenWidth, c.width) << c.config;
        // No case sets a height, so it must keep its default whatever happens to the other keys.
        EXPECT_EQ(config.screenHeight, 768) << c.config;
        EXPECT_EQ(config.displayConsole, c.console) << c.config;
        EXPECT_EQ(config.defaultLevel, c.level) << c.config;
        if (*c.line == '\0') {
            EXPECT_EQ(out, "") << c.config;
        } else {
            // rfind with position 0 can match only at the very start, so this demands that the
            // message begins with the path.
            EXPECT_EQ(out.rfind(path, 0), 0u) << out;
            EXPECT_NE(out.find(c.line), std::string::npos) << c.config << "\n" << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        }
    }
}

// Whatever is wrong with the file, the game starts with every default, its
// first level the splash screen that leads to the menu, and one line says
// which file was not taken and why.
TEST(EngineConfigTest, AMissingOrBrokenFileGivesEveryDefaultWithOneLineNamingIt) {
    ScratchFolder dir;
    struct Case {
        // `why` follows the path with nothing between, hence its leading space or colon.
        std::string name, bytes, why;
    };
    // In the last case the JSON text is 33 bytes, and 4194304 spaces after it give the 4194337 of
    // the message.
    const Case broken[] = {
        {"empty", "", " is not valid JSON"},
        {"truncated", "{\"Config\": {\"screenWidth_\": 12", " is not valid JSON"},
        {"list", "[1, 2]", ": no \"Config\" object"},
        {"number", R"({"Config": 7})", ": no \"Config\" object"},
        {"other", R"({"Other": {"screenWidth_": 5}})", ": no \"Config\" object"},
        {"garbage", "\xff\xfe garbage", " is not valid JSON"},
        // A good configuration in a file larger than any game file is not read at all.
        {"huge", R"({"Config": {"screenWidth_": 640}})" + std::string(json::kMaxFileBytes, ' '),
         ": 4194337 bytes, more than the 4194304 such a file may have"},
    };
    // This file is never written, so its path is put together by hand.
    std::vector<std::pair<std::string, std::string>> paths = {{(dir.path() / "absent.json").string(), " not found"}};
    for (const Case& c : broken) paths.push_back({dir.write(c.name + ".json", c.bytes), c.why});
    dir.makeFolder("folder.json");
    paths.push_back({(dir.path() / "folder.json").string(), ": a folder, not a file"});
    for (const auto& [path, why] : paths) {
        testing::internal::CaptureStdout();
        EngineConfig c = readEngineConfig(path);
        // Comparing the whole output also rules out a second line.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), path + why + "; the default configuration is used\n");
        EXPECT_TRUE(c.displayConsole);
        EXPECT_FALSE(c.fullScreen);
        // Would be 640 for the oversized file if its content were used.
        EXPECT_EQ(c.screenWidth, 1024);
        EXPECT_EQ(c.screenHeight, 768);
        EXPECT_EQ(c.defaultState, "default");
        EXPECT_EQ(c.defaultLevel, "LSplashScr");
        EXPECT_TRUE(c.tutorial);
    }
}
