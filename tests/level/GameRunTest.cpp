// The real game, started as a player would (with automation flags), on the
// game's own data and on a fixture level, read back through --stats.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/JsonRead.h"
#include "support/GameWorld.h"

namespace {
// A copy of the built game folder's Data/ in a scratch folder, with
// `fixture`'s Data/ laid over it when given; Assets/ is shared.
void prepareGameFolder(const ScratchFolder& folder, const std::string& fixture) {
    fs::copy(fs::path(GAME_DIR) / "Data", folder.path() / "Data", fs::copy_options::recursive);
    if (!fixture.empty()) {
        for (const char* sub : {"Level", "Archetypes"}) fs::remove_all(folder.path() / "Data" / sub);
        fs::copy(fs::path(TEST_DATA_DIR) / fixture / "Data", folder.path() / "Data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    if (fs::exists(fs::path(GAME_DIR) / "Assets"))
        fs::create_directory_symlink(fs::path(GAME_DIR) / "Assets", "Assets");
    fs::create_directories("Log");
}

Json::Value runGame(const std::string& arguments) {
    const std::string command = std::string("\"") + GAME_EXE + "\" " + arguments + " --stats stats.json > run.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Json::Value stats;
    EXPECT_TRUE(json::parseFile("stats.json", stats));
    return stats;
}

const Json::Value* sceneIn(const Json::Value& stats, const std::string& name) {
    for (const Json::Value& s : stats["scenes"])
        if (s["name"].asString() == name) return &s;
    return nullptr;
}
}  // namespace

TEST(GameRunTest, TheGameStartsIntoTheSplashScreen) {
    ScratchFolder folder;
    prepareGameFolder(folder, "");
    Json::Value stats = runGame("--frames 3 --fixed-dt 0.016");
    EXPECT_EQ(stats["currentLevel"].asString(), "LSplashScr");
    ASSERT_GE(stats["scenes"].size(), 1u);
    for (const Json::Value& s : stats["scenes"]) {
        EXPECT_TRUE(s["active"].asBool()) << s["name"];
        EXPECT_GE(s["entities"].asInt(), 1) << s["name"];
    }
    // The prototypes were written back, whole and readable.
    Json::Value mouse;
    ASSERT_TRUE(json::parseFile("Data/Archetypes/mouse.json", mouse));
    EXPECT_EQ(mouse["Archetype"][0]["archetypename"].asString(), "mouse");
}

TEST(GameRunTest, AFixtureLevelLoadsAndPausesThroughItsPauseScene) {
    ScratchFolder folder;
    prepareGameFolder(folder, "levels");
    std::ofstream("escape.txt") << "2 key 0x1B down\n3 key 0x1B up\n";
    Json::Value stats = runGame("--level LX --frames 5 --fixed-dt 0.016 --input escape.txt");
    EXPECT_EQ(stats["currentLevel"].asString(), "LX");
    EXPECT_TRUE(stats["paused"].asBool());
    const Json::Value* alpha = sceneIn(stats, "Alpha");
    const Json::Value* pause = sceneIn(stats, "PScene");
    ASSERT_TRUE(alpha && pause);
    EXPECT_EQ((*alpha)["entities"].asInt(), 5);
    EXPECT_TRUE((*alpha)["active"].asBool());
    EXPECT_FALSE((*alpha)["visible"].asBool());
    EXPECT_EQ((*pause)["entities"].asInt(), 1);
    EXPECT_TRUE((*pause)["active"].asBool()) << "Escape activated the pause scene";
    EXPECT_EQ((*sceneIn(stats, "Gamma"))["entities"].asInt(), 0);
}
