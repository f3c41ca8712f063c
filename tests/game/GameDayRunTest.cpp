// The real game started in its game level, a whole day at game speed 4
// through the speed button, the end of the day, the result screen's button
// up to the lease panel and its tick into the next day, read back through
// --stats.

#include <gtest/gtest.h>

#include <sstream>

#include "support/GameRun.h"

namespace {
TEST(GameDayRunTest, ADayRunsToMidnightAndTheResultScreensButtonStartsTheNextOnTuesday) {
    GameFolder game;
    game.smallWindow();
    // Frames of 0.064 s at speed 4 are longer than a game minute: the clock
    // steps one minute a frame, 05:59 to midnight in 1081 frames.
    const std::string input = clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                              clickAction(1200, "CheckSpawnLease") + clickAction(1215, "ConfirmLease");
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
        EXPECT_EQ(s["archetypes"].get("LeasePanel", 0).asInt(), 0) << "the lease panel sank and went";
        EXPECT_EQ(s["archetypes"].get("ClockHourHand", 0).asInt(), 1);
        EXPECT_EQ(s["archetypes"].get("ClockMinuteHand", 0).asInt(), 1);
        EXPECT_TRUE(s["active"].asBool() && s["visible"].asBool());
    }
    EXPECT_EQ(run.output.find("No button function"), std::string::npos) << run.output;
}

TEST(GameDayRunTest, AStationsDayTakesFaresAndTheNextDayOpensItAgainWithPassengersAndTrains) {
    GameFolder game;
    game.smallWindow();
    // Speed 4, then the outside view's first station; the day runs on it
    // through midnight, the cut-scene and the result screen, whose button
    // leads back outside into Tuesday while the station lives on unseen.
    const std::string input = clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                              clickAction(14, "ChangeScene", "Sce1") + clickAction(1200, "CheckSpawnLease") +
                              clickAction(1215, "ConfirmLease");
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1300", "--seed", "5"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& g = run.stats["game"];
    ASSERT_TRUE(g.isObject()) << run.stats;
    EXPECT_EQ(g["daysPlayed"].asInt(), 1);
    EXPECT_EQ(g["dayNumber"].asInt(), 2);
    EXPECT_EQ(g["weekdayName"].asString(), "Tuesday");
    EXPECT_FALSE(g["dayEnd"].asBool());
    EXPECT_EQ(g["hours"].asInt(), 7);
    // Monday's fares stay in the purse and its totals went with the result
    // screen (the total now is only Tuesday's).
    const double monday = g["money"].asDouble() - 120.0 - g["incomeTotal"].asDouble();
    EXPECT_GT(monday, 0.0);
    EXPECT_EQ(g["currentStation"].asString(), "") << "back outside";
    const Json::Value* eastmere = nullptr;
    for (const Json::Value& r : run.stats["stations"])
        if (r["scene"].asString() == "Sce1") eastmere = &r;
    ASSERT_NE(eastmere, nullptr) << run.stats["stations"];
    EXPECT_GT((*eastmere)["population"].asInt(), 0) << "the new day's passengers";
    EXPECT_EQ(run.output.find("No button function"), std::string::npos) << run.output;
}

// The first station's first train planned to break down, as its scene file
// may say.
void plannedBreakdown(const GameFolder& game) {
    std::string scene = game.readFile("Data/Level/L1_Sce1.json");
    const std::string key = "\"componentname\": \"StationBehaviour\",";
    const std::size_t at = scene.find(key);
    ASSERT_NE(at, std::string::npos) << scene;
    scene.insert(at + key.size(), " \"breakdownPending_\": true,");
    game.writeFile("Data/Level/L1_Sce1.json", scene);
}

TEST(GameDayRunTest, ABrokenTrainSmokesUntilTheRepairButtonIsClickedAndThenTrainsRunAgain) {
    GameFolder game;
    game.smallWindow();
    plannedBreakdown(game);
    // Speed 4 in steps of 1/60 s: the first train comes at 17.5 s of game
    // time, two units a frame, and breaks down fully in view at x = -41.6;
    // its button stands at (3, 5) from it.
    const std::string smoking = "380 move 60 30\n";
    const std::string repair = clickAction(400, "RepairTrain");
    GameRun before = game.run({"--level", "L1", "--fixed-dt", "0.0166667", "--frames", "398", "--seed", "5"},
                              clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                                  clickAction(14, "ChangeScene", "Sce1") + smoking);
    ASSERT_EQ(before.exitCode, 0) << before.output;
    auto sceneCount = [](const GameRun& run, const std::string& archetype) {
        for (const Json::Value& s : run.stats["scenes"])
            if (s["name"].asString() == "Sce1") return s["archetypes"].get(archetype, 0).asInt();
        return -1;
    };
    auto trainState = [](const GameRun& run) {
        for (const Json::Value& r : run.stats["stations"])
            if (r["scene"].asString() == "Sce1" && r["stations"].size() == 1)
                return r["stations"][0]["train"].asString();
        return std::string("no station");
    };
    EXPECT_EQ(trainState(before), "broken");
    EXPECT_EQ(sceneCount(before, "Smoke"), 1);
    EXPECT_EQ(sceneCount(before, "RepairTrain"), 1);

    GameRun after = game.run({"--level", "L1", "--fixed-dt", "0.0166667", "--frames", "900", "--seed", "5"},
                             clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                                 clickAction(14, "ChangeScene", "Sce1") + smoking + repair);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    const Json::Value& g = after.stats["game"];
    EXPECT_EQ(g["expenseTotal"].asInt(), 50) << "the repair was paid";
    EXPECT_GT(g["incomeTotal"].asInt(), 0) << "the repaired train took its riders' fares";
    EXPECT_NE(trainState(after), "broken");
    EXPECT_EQ(sceneCount(after, "Smoke"), 0);
    EXPECT_EQ(sceneCount(after, "RepairTrain"), 0);
    EXPECT_EQ(after.output.find("Button \"RepairTrain\""), std::string::npos) << after.output;
    // The wrench stands over the station, whose panel opens on a click of
    // the station: the repair was the click's one action.
    for (const Json::Value& shown : after.stats["shown"])
        EXPECT_NE(shown["picture"].asString(), "StationInfoPanel") << "the station's panel opened too";
}
}  // namespace

TEST(GameDayRunTest, TheResultScreenGraphsEveryDayPlayedSoFar) {
    GameFolder game;
    game.smallWindow();
    // Two days on the first station at speed 4: the first day's result
    // screen leads into the second, whose midnight shows both days.
    const std::string input = clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                              clickAction(14, "ChangeScene", "Sce1") + clickAction(1200, "CheckSpawnLease") +
                              clickAction(1215, "ConfirmLease") + clickAction(1232, "ChangeScene", "Sce1");
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "2400", "--seed", "5"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& g = run.stats["game"];
    ASSERT_TRUE(g["dayEnd"].asBool()) << g;
    const Json::Value& history = g["history"];
    ASSERT_EQ(history.size(), 2u) << history;
    for (Json::ArrayIndex i = 0; i < 2; ++i) {
        EXPECT_EQ(history[i]["day"].asInt(), int(i) + 1);
        EXPECT_GT(history[i]["income"].asInt(), 0) << "the first station's fares";
        EXPECT_EQ(history[i]["happiness"].getMemberNames(), std::vector<std::string>{"Sce1"})
            << "only the first station is open";
    }
    EXPECT_EQ(history[1]["income"].asInt(), g["incomeTotal"].asInt()) << "the day on the screen";
    // One panel; per day a takings bar and a dot, no spending bar (nothing
    // was spent), besides the header, the two legend keys, the station's key,
    // three guides and two axes.
    for (const Json::Value& s : run.stats["scenes"]) {
        if (s["name"].asString() != "UIScene") continue;
        EXPECT_EQ(s["archetypes"].get("HistoryPanel", 0).asInt(), 1);
        EXPECT_EQ(s["archetypes"].get("HistoryBar", 0).asInt(), 9 + 2 * 2);
    }
}

TEST(GameDayRunTest, OnceTheDayHasEndedOnlyItsOwnPanelsAnswerAClick) {
    GameFolder game;
    game.smallWindow();
    // Midnight comes at frame 1086. The speed button and the first station's
    // button are clicked where they stand while the view goes dark and again
    // under the result card; neither may act. The card's button and the
    // lease panel's tick still lead into the next day.
    struct Click {
        int frame;
        float x, y;
    };
    std::string input = clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton");
    for (const Click& c : {Click{1090, 66, -37.2f}, Click{1094, -45, -11}, Click{1110, 66, -37.2f},
                           Click{1114, -45, -11}})
        input += click(c.frame, c.x, c.y);
    input += clickAction(1200, "CheckSpawnLease") + clickAction(1215, "ConfirmLease");
    GameRun run =
        game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1240", "--no-draw", "--seed", "5"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& acts = run.stats["actionsRun"];
    EXPECT_EQ(acts.get("GameSpeed1", 0).asInt(), 0) << acts;
    EXPECT_EQ(acts.get("ChangeScene", 0).asInt(), 0) << acts;
    EXPECT_DOUBLE_EQ(run.stats["gameSpeed"].asDouble(), 4.0);
    EXPECT_EQ(acts.get("CheckSpawnLease", 0).asInt(), 1) << acts;
    EXPECT_EQ(acts.get("ConfirmLease", 0).asInt(), 1) << acts;
    EXPECT_EQ(run.stats["game"]["daysPlayed"].asInt(), 1);
    EXPECT_FALSE(run.stats["game"]["dayEnd"].asBool());
}

TEST(GameDayRunTest, TheResultCardRatesAStationOnlyFromItsOpeningDay) {
    GameFolder game;
    game.smallWindow();
    // The third day's end: the second station opens tomorrow, so the card
    // rates the first alone, as the history does.
    GameRun run = game.run(
        {"--level", "L1", "--fixed-dt", "0.064", "--frames", "3400", "--no-draw", "--seed", "1", "--bot", "passive"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& g = run.stats["game"];
    ASSERT_TRUE(g["dayEnd"].asBool()) << g;
    ASSERT_EQ(g["daysPlayed"].asInt(), 3) << g;
    std::string lines;
    for (const Json::Value& t : run.stats["texts"])
        if (t["text"].asString().find('`') != std::string::npos && t["text"].asString().find("Eastmere") == 0)
            lines = t["text"].asString();
    EXPECT_NE(lines.find("Eastmere"), std::string::npos) << run.stats["texts"];
    EXPECT_EQ(lines.find("Pinewell"), std::string::npos) << lines;
    EXPECT_EQ(g["history"][2]["happiness"].getMemberNames(), std::vector<std::string>{"Sce1"}) << g["history"];
}
