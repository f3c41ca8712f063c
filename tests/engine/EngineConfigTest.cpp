/*
 * Checks how the engine reads its configuration file and how it sorts asset files. Configuration
 * cases write a small file into a scratch folder and compare the result with the defaults, which
 * stand in for each key that is missing or of the wrong type. Asset cases go from the parts to the
 * whole: first the kind chosen for a name, then wildcard matching and folder listing, and last
 * listAssets, which hands the names to the sound, graphics, object and text owners.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Engine.h"
#include "audio/SoundManager.h"
#include "core/Assets.h"
#include "core/Files.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "graphics/GraphicsClass.h"
#include "graphics/TextRenderer.h"
#include "level/ObjectFactory.h"
#include "platform/Platform.h"
#include "support/Files.h"

namespace fs = std::filesystem;

TEST(EngineConfigTest, EachKeyTakesOnlyItsOwnJsonType) {
    struct Case {
        const char* config;
        int32_t width;
        bool console;
        std::string level;
    };
    // The type is checked, not whether the value makes sense as a width: -640 is taken. 1280.0 is
    // a whole number and is taken too, while 800.5 is not whole and 3000000000 is above the
    // int32_t limit of 2147483647, so both leave 1024. A refused key does not stop the others:
    // defaultLevel_ 5 is dropped, yet screenWidth_ 1600 beside it is used.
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
        EXPECT_EQ(config.screenHeight, 768) << c.config;
        EXPECT_EQ(config.displayConsole, c.console) << c.config;
        EXPECT_EQ(config.defaultLevel, c.level) << c.config;
    }
}

TEST(EngineConfigTest, MissingOrBrokenFilesGiveEveryDefaultSilently) {
    ScratchFolder dir;
    // In turn: no text, an unfinished object, a root that is no object, a Config that is no
    // object, the right key under the wrong parent, and bytes that are not JSON.
    const std::string broken[] = {
        "", "{", "[1, 2]", R"({"Config": 7})", R"({"Other": {"screenWidth_": 5}})", "\xff\xfe garbage"};
    std::vector<std::string> paths = {(dir.path() / "absent.json").string()};
    for (std::size_t i = 0; i < std::size(broken); ++i)
        paths.push_back(dir.write("c" + std::to_string(i) + ".json", broken[i]));
    // A good configuration in a file larger than any game file is not read at all.
    paths.push_back(
        dir.write("huge.json", R"({"Config": {"screenWidth_": 640}})" + std::string(json::kMaxFileBytes, ' ')));
    for (const std::string& path : paths) {
        // Only one capture of standard output may be open at a time, so each one is closed by
        // GetCapturedStdout before the next path is tried.
        testing::internal::CaptureStdout();
        EngineConfig c = readEngineConfig(path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
        EXPECT_TRUE(c.displayConsole);
        EXPECT_FALSE(c.fullScreen);
        // The oversized file names a width of 640, so 1024 here shows that its content was not
        // used.
        EXPECT_EQ(c.screenWidth, 1024);
        EXPECT_EQ(c.screenHeight, 768);
        EXPECT_EQ(c.defaultState, "default");
        EXPECT_EQ(c.defaultLevel, "");
        EXPECT_TRUE(c.tutorial);
    }
}

TEST(ListAssetsTest, RoutesByTheTextAfterTheLastDotCaseIncluded) {
    struct Case {
        const char* name;
        AssetKind kind;
    };
    // A name without a dot counts as a whole, so "json" is Json and "noext" is Other. In
    // "archive.json.bak" only "bak" decides.
    const Case cases[] = {{"a.b.json", AssetKind::Json},
                          {"x.JSON", AssetKind::Other},
                          {"music.wav", AssetKind::Wav},
                          {"pic.tga", AssetKind::Tga},
                          {"f.ttf", AssetKind::Ttf},
                          {"json", AssetKind::Json},
                          {"archive.json.bak", AssetKind::Other},
                          {"noext", AssetKind::Other}};
    for (const Case& c : cases) EXPECT_EQ(assetKindOf(c.name), c.kind) << c.name;
}

TEST(ListAssetsTest, ListsMatchingFilesOnlyInCaseBlindNameOrder) {
    ScratchFolder dir;
    for (const char* name : {"b.json", "A.json", "c.JSON", "a.b.json", "notes.txt", "Zeta.json"}) dir.write(name, "{}");
    fs::create_directories(dir.path() / "folder.json");
    std::vector<std::string> names = files::listFiles((dir.path() / "*.json").string());
    // "a.b.json" and "A.json" are equal without case up to the dot, then b sorts before j. Plain
    // byte order would put "A.json" and "Zeta.json" first. The pattern itself minds case, so
    // "c.JSON" is left out, and so is the directory "folder.json".
    EXPECT_EQ(names, (std::vector<std::string>{"a.b.json", "A.json", "b.json", "Zeta.json"}));
    EXPECT_TRUE(files::listFiles((dir.path() / "missing" / "*.json").string()).empty());

    struct Match {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The pattern must cover the whole name, so "*.tga" does not match "a.tga.bak". A star may
    // stand for nothing, even for an empty name, while a question mark takes exactly one
    // character.
    const Match matches[] = {{"*.json*", "L1_UI.json", true}, {"*.json*", "L1_UI.jsonx", true}, {"L1_*", "L1_x", true},
                             {"*.tga", "a.tga.bak", false},   {"?.wav", "ab.wav", false},       {"*", "", true}};
    for (const Match& m : matches)
        EXPECT_EQ(files::wildcardMatch(m.pattern, m.name), m.match) << m.pattern << " " << m.name;
}

TEST(ListAssetsTest, EngineSortsFilesToTheirOwners) {
    ScratchFolder dir;
    for (const char* name : {"one.json", "two.wav", "three.tga", "four.ttf", "five.png"}) dir.write(name, "");
    SoundManager sound;
    GraphicsClass graphics;
    // listAssets reaches these two owners through Service, so they must be installed before the
    // call. They are locals, and the pointers are set back to null before the objects go out of
    // scope.
    Service<SoundManager>::install(&sound);
    Service<GraphicsClass>::install(&graphics);
    listAssets((dir.path() / "*").string());
    Service<SoundManager>::install(nullptr);
    Service<GraphicsClass>::install(nullptr);
    EXPECT_EQ(ObjectFactory::instance().fileList, std::vector<std::string>{"one.json"});
    EXPECT_EQ(sound.fileNames(), std::vector<std::string>{"two.wav"});
    EXPECT_EQ(graphics.textureFiles(), std::vector<std::string>{"three.tga"});
    // Fonts are kept with their full path, the other kinds by bare file name. "five.png" has no
    // owner and appears in none of the four lists.
    EXPECT_EQ(TextRenderer::instance().fontPaths, std::vector<std::string>{(dir.path() / "four.ttf").string()});
}
