// The real game in its game level with three incidents' news posted by
// --notice at the first station: the ticker reads them, their cards stand up
// the right edge and the HUD's log button opens the log, read back through
// --stats.

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

#include "support/GameRun.h"

namespace {
// A small window, and a controller for the first station's incidents.
void prepare(const GameFolder& game) {
    Json::Value config, scene;
    std::istringstream(game.readFile("Data/Engine/Config.json")) >> config;
    config["screenWidth_"] = 320;
    config["screenHeight_"] = 180;
    game.writeFile("Data/Engine/Config.json", config.toStyledString());
    std::istringstream(game.readFile("Data/Level/L1_Sce1.json")) >> scene;
    Json::Value agent;
    agent["componentlist"][0]["componentname"] = "EntityInfo";
    agent["componentlist"][0]["archetypename"] = "SceneAgent";
    agent["componentlist"][1]["componentname"] = "ScriptComponent";
    agent["componentlist"][1]["scriptvec"][0]["ScriptName"] = "LocalGameController";
    scene["Level"].append(agent);
    game.writeFile("Data/Level/L1_Sce1.json", scene.toStyledString());
}

TEST(NewsRunTest, IncidentsAtAStationReachTheTickerTheCardsAndTheLogOpenedFromTheHud) {
    GameFolder game;
    prepare(game);
    const std::string input =
        clickAction(14, "ChangeScene", "Sce1") + clickAction(250, "ToggleEventLog") + "260 move 60 20\n";
    GameRun run = game.run({"--level",  "L1",  "--fixed-dt", "0.0166667", "--frames", "330", "--seed", "5",
                            "--notice", "100", "2",          "Sce1",      "--notice", "110", "3",      "Sce1",
                            "--notice", "120", "0",          "Sce1",      "--notice", "130", "2",      "NoSuchScene"},
                           input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& news = run.stats["eventLog"];
    ASSERT_TRUE(news.isObject()) << run.stats;
    EXPECT_TRUE(news["built"].asBool());
    ASSERT_EQ(news["cards"].size(), 3u) << news;
    EXPECT_EQ(news["cards"][0]["text"].asString(), "Fire at `Eastmere");
    EXPECT_EQ(news["rows"][2]["text"].asString(), "Train broke down at Eastmere");
    EXPECT_EQ(news["entries"].asInt(), 3);
    EXPECT_TRUE(news["ticker"]["scrolling"].asBool() || !news["ticker"]["text"].asString().empty());
    EXPECT_EQ(news["panel"]["state"].asString(), "at rest");
    EXPECT_TRUE(news["panel"]["visible"].asBool()) << "the HUD's log button opened it";
    EXPECT_EQ(news["running"].size(), 1u) << "the fire's alarm has been read";
    EXPECT_NE(run.output.find("Notice 2 at \"NoSuchScene\""), std::string::npos) << run.output;
}
}  // namespace
