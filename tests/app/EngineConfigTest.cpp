/*
 * Writes small configuration files into a scratch folder, reads each back through readEngineConfig
 * and compares the returned EngineConfig with expected values. One test varies a single key's JSON
 * type and value; the other feeds unusable files and expects the full set of defaults with nothing
 * printed.
 */
#include <gtest/gtest.h>

#include "app/Engine.h"
#include "core/JsonRead.h"
#include "support/ScratchFolder.h"

TEST(EngineConfigTest, EachKeyTakesOnlyItsOwnJsonType) {
    struct Case {
        const char* config;
        int32_t width;
        bool console;
        std::string level;
    };
    // A whole-valued 1280.0 counts as an integer, but 800.5 and 3000000000, which is beyond
    // int32_t, leave the width at 1024. The sign is not checked, so -640 passes through. In the
    // defaultLevel_ 5 case the rejected key does not stop screenWidth_ from becoming 1600.
    const Case cases[] = {
        {R"({"screenWidth_": 1280.0})", 1280, true, ""},
        {R"({"screenWidth_": "1280"})", 1024, true, ""},
        {R"({"screenWidth_": 800.5})", 1024, true, ""},
        {R"({"screenWidth_": 3000000000})", 1024, true, ""},
        {R"({"screenWidth_": true})", 1024, true, ""},
        {R"({"screenWidth_": -640})", -640, true, ""},
        {R"({"displayConsole_": 1})", 1024, true, ""},
        {R"({"displayConsole_": false})", 1024, false, ""},
        {R"({"defaultLevel_": 5, "screenWidth_": 1600})", 1600, true, ""},
        {R"({"defaultLevel_": "LM"})", 1024, true, "LM"},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        std::string path = dir.write("Config.json", std::string(R"({"Config": )") + c.config + "}");
        EngineConfig config = readEngineConfig(path);
        EXPECT_EQ(config.screenWidth, c.width) << c.config;
        // No case sets the height, so it must keep its default whatever happens to the other keys.
        EXPECT_EQ(config.screenHeight, 768) << c.config;
        EXPECT_EQ(config.displayConsole, c.console) << c.config;
        EXPECT_EQ(config.defaultLevel, c.level) << c.config;
    }
}

TEST(EngineConfigTest, MissingOrBrokenFilesGiveEveryDefaultSilently) {
    ScratchFolder dir;
    const std::string broken[] = {
        "", "{", "[1, 2]", R"({"Config": 7})", R"({"Other": {"screenWidth_": 5}})", "\xff\xfe garbage"};
    std::vector<std::string> paths = {(dir.path() / "absent.json").string()};
    for (std::size_t i = 0; i < std::size(broken); ++i)
        paths.push_back(dir.write("c" + std::to_string(i) + ".json", broken[i]));
    // A good configuration in a file larger than any game file is not read at all.
    paths.push_back(
        dir.write("huge.json", R"({"Config": {"screenWidth_": 640}})" + std::string(json::kMaxFileBytes, ' ')));
    for (const std::string& path : paths) {
        // Each capture must be ended by GetCapturedStdout before the next begins, as googletest
        // allows one stdout capturer at a time.
        testing::internal::CaptureStdout();
        EngineConfig c = readEngineConfig(path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
        EXPECT_TRUE(c.displayConsole);
        EXPECT_FALSE(c.fullScreen);
        // The padded file asks for 640 and the "Other" object for 5, so 1024 shows that neither
        // was used.
        EXPECT_EQ(c.screenWidth, 1024);
        EXPECT_EQ(c.screenHeight, 768);
        EXPECT_EQ(c.defaultState, "default");
        EXPECT_EQ(c.defaultLevel, "");
        EXPECT_TRUE(c.tutorial);
    }
}
