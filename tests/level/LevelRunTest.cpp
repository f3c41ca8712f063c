// The real game, started as a player would (with automation flags), on the
// game's own data and on a fixture level, read back through --stats.

#include <gtest/gtest.h>

#include "core/JsonRead.h"
#include "support/GameRun.h"

namespace {
// Gives a pointer into the stats document itself, so it is good only while the run's stats live. A
// name that no scene has gives null.
const Json::Value* sceneIn(const Json::Value& stats, const std::string& name) {
    for (const Json::Value& s : stats["scenes"])
        if (s["name"].asString() == name) return &s;
    return nullptr;
}
}  // namespace

TEST(LevelRunTest, TheGameStartsIntoTheSplashScreen) {
    GameFolder game;
    GameRun run = game.run({"--frames", "3", "--fixed-dt", "0.016"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& stats = run.stats;
    EXPECT_EQ(stats["currentLevel"].asString(), "LSplashScr");
    ASSERT_GE(stats["scenes"].size(), 1u);
    for (const Json::Value& s : stats["scenes"]) {
        EXPECT_TRUE(s["active"].asBool()) << s["name"];
        EXPECT_GE(s["entities"].asInt(), 1) << s["name"];
    }
    // The prototypes were written back, whole and readable.
    Json::Value mouse;
    // The run works inside the game folder, so a prototype saved on the way out is found there,
    // and a half-written file would fail to parse here.
    ASSERT_TRUE(json::parseFile(game.path() + "/Data/Archetypes/mouse.json", mouse));
    EXPECT_EQ(mouse["Archetype"][0]["archetypename"].asString(), "mouse");
}

TEST(LevelRunTest, AFixtureLevelLoadsAndPausesThroughItsPauseScene) {
    GameFolder game(std::string(TEST_DATA_DIR) + "/levels/Data");
    // Escape (0x1B) goes down in frame 2 and up in frame 3, inside the five frames of the run, so
    // the stats read afterwards show the paused state.
    GameRun run =
        game.run({"--level", "LX", "--frames", "5", "--fixed-dt", "0.016"}, "2 key 0x1B down\n3 key 0x1B up\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& stats = run.stats;
    EXPECT_EQ(stats["currentLevel"].asString(), "LX");
    EXPECT_TRUE(stats["paused"].asBool());
    const Json::Value* alpha = sceneIn(stats, "Alpha");
    const Json::Value* pause = sceneIn(stats, "PScene");
    ASSERT_TRUE(alpha && pause);
    EXPECT_EQ((*alpha)["entities"].asInt(), 5);
    // Pausing does not clear Alpha's active flag, and a scene can be active without being visible.
    EXPECT_TRUE((*alpha)["active"].asBool());
    EXPECT_FALSE((*alpha)["visible"].asBool());
    EXPECT_EQ((*pause)["entities"].asInt(), 1);
    EXPECT_TRUE((*pause)["active"].asBool()) << "Escape activated the pause scene";
    // Gamma's file names Alpha, so its entities are among the five counted there.
    EXPECT_EQ((*sceneIn(stats, "Gamma"))["entities"].asInt(), 0);
}
