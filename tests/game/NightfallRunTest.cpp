// The evening as the player sees it inside a station: the backdrop dims with
// the day as the outside view does, while the shops keep their own light.
// Read back from the pictures shown through --stats.

#include <gtest/gtest.h>

#include <string>

#include "core/JsonRead.h"
#include "support/GameRun.h"

namespace {
Json::Value shownPicture(const Json::Value& stats, const std::string& scene, const std::string& picture) {
    for (const Json::Value& p : stats["shown"])
        if (p["scene"].asString() == scene && p["picture"].asString() == picture) return p;
    return Json::Value();
}

TEST(NightfallRunTest, AStationDimsAtNightAsTheStreetDoesAndIsBrightAtNoon) {
    GameFolder game;
    game.smallWindow();
    // Speed 4, then into Eastmere; frames of 0.064 s step the clock a minute
    // each: 11:00 at frame 320, 22:30 at frame 1000.
    const std::string input = clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                              clickAction(14, "ChangeScene", "Sce1");
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1000", "--seed", "5", "--no-draw",
                            "--stats-at", "320", game.path() + "/noon.json"},
                           input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Json::Value noon;
    ASSERT_TRUE(json::parseText(game.readFile("noon.json"), noon));
    ASSERT_EQ(noon["game"]["hours"].asInt(), 11) << noon["game"];
    ASSERT_EQ(run.stats["game"]["hours"].asInt(), 22) << run.stats["game"];

    const Json::Value day = shownPicture(noon, "Sce1", "LevelBG");
    const Json::Value night = shownPicture(run.stats, "Sce1", "LevelBG");
    ASSERT_TRUE(day.isObject() && night.isObject()) << run.stats["shown"];
    for (const char* c : {"r", "g", "b"}) {
        EXPECT_GE(day["colour"][c].asDouble(), 0.9) << c;
        // Dusk, not black: the crowd and the shops still read against it.
        EXPECT_LE(night["colour"][c].asDouble(), 0.75) << c;
        EXPECT_GE(night["colour"][c].asDouble(), 0.4) << c;
    }
    EXPECT_GT(night["colour"]["b"].asDouble(), night["colour"]["r"].asDouble()) << "a night blue, as outside";
}
}  // namespace
