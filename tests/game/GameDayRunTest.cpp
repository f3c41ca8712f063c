// The real game started in its game level, a whole day at game speed 4
// through the speed button, the end of the day and the result screen's
// button into the next day, read back through --stats.

#include <gtest/gtest.h>

#include <sstream>

#include "support/GameRun.h"

namespace {
std::string click(int frame, float x, float y) {
    std::ostringstream out;
    out << frame << " move " << x << " " << y << "\n" << frame + 1 << " ldown\n" << frame + 2 << " lup\n";
    return out.str();
}

TEST(GameDayRunTest, ADayRunsToMidnightAndTheResultScreensButtonStartsTheNextOnTuesday) {
    GameFolder game;
    // A small window: a thousand frames of software drawing at full size take minutes.
    std::string config = game.readFile("Data/Engine/Config.json");
    for (auto [key, value] :
         {std::pair<std::string, std::string>{"\"screenWidth_\"", "320"}, {"\"screenHeight_\"", "180"}}) {
        const std::size_t at = config.find(key);
        ASSERT_NE(at, std::string::npos) << config;
        const std::size_t from = config.find(':', at) + 1, to = config.find_first_of(",}", from);
        config.replace(from, to - from, " " + value);
    }
    game.writeFile("Data/Engine/Config.json", config);
    // Frames of 0.064 s at speed 4 are longer than a game minute: the clock
    // steps one minute a frame, 05:59 to midnight in 1081 frames.
    const std::string input = click(3, 66, -37.2f) + click(8, 66, -37.2f) + click(1200, 14, -16.5f);
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1240"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& g = run.stats["game"];
    ASSERT_TRUE(g.isObject()) << run.stats;
    EXPECT_DOUBLE_EQ(run.stats["gameSpeed"].asDouble(), 4.0);
    EXPECT_EQ(g["daysPlayed"].asInt(), 1);
    EXPECT_EQ(g["dayNumber"].asInt(), 2);
    EXPECT_EQ(g["weekdayName"].asString(), "Tuesday");
    EXPECT_FALSE(g["dayEnd"].asBool());
    // The next morning has begun, with its music.
    EXPECT_EQ(g["hours"].asInt(), 6);
    EXPECT_EQ(g["music"].asString(), "ZiruzoZovoBGM");
    EXPECT_DOUBLE_EQ(g["money"].asDouble(), 120.0);
    EXPECT_EQ(g["incomeTotal"].asInt(), 0);
    // Nothing of the day's end is left in the interface but the one pair of hands.
    for (const Json::Value& s : run.stats["scenes"]) {
        if (s["name"].asString() != "UIScene") continue;
        EXPECT_EQ(s["archetypes"].get("EndDayCutScene", 0).asInt(), 0);
        EXPECT_EQ(s["archetypes"].get("ClockHourHand", 0).asInt(), 1);
        EXPECT_EQ(s["archetypes"].get("ClockMinuteHand", 0).asInt(), 1);
        EXPECT_TRUE(s["active"].asBool() && s["visible"].asBool());
    }
    EXPECT_EQ(run.output.find("No button function"), std::string::npos) << run.output;
}
}  // namespace
