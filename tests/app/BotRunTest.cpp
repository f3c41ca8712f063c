// The autoplay player on the real game, without drawing: a first day played
// by each strategy through the mouse, with the game's invariants checked
// after every frame and one report line for the day; and the clicks it wrote
// out replay the same game with no player at all, so it did nothing the
// mouse could not.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/GameRun.h"

namespace {
// Shared by the bot's runs and the replay, which can only match when level, seed and step are the
// same. 9000 frames of 1/60 s are 150 s, and a hash every 250 frames gives up to about 36 points
// to compare.
const std::vector<std::string> kDay = {"--level", "L1",       "--no-draw", "--fixed-dt",   "0.0166667", "--seed",
                                       "11",      "--frames", "9000",      "--hash-every", "250"};

// Works on a copy of kDay. The log and the script land in the given game folder, so the caller has
// to keep that folder until it has read them.
std::vector<std::string> withBot(const GameFolder& game, const std::string& strategy) {
    std::vector<std::string> flags = kDay;
    for (const std::string& f : {std::string("--bot"), strategy, std::string("--bot-days"), std::string("1"),
                                 std::string("--bot-log"), game.path() + "/bot.csv", std::string("--bot-script"),
                                 game.path() + "/bot.input", std::string("--check-invariants")})
        flags.push_back(f);
    return flags;
}

std::vector<std::string> csvLine(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    // An empty cell in the middle is kept, but one after a last comma is not: "a,,b" gives three
    // cells, "a,b," gives two.
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    return cells;
}
}  // namespace

TEST(BotRun, EachStrategyPlaysADayThroughTheMouseAndReportsIt) {
    for (const char* strategy : {"passive", "sensible", "greedy"}) {
        SCOPED_TRACE(strategy);
        // A new folder for each strategy, so none finds the save or the log of the one before.
        GameFolder game;
        GameRun run = game.run(withBot(game, strategy));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Json::Value& checks = run.stats["invariants"];
        EXPECT_EQ(checks["broken"].asString(), "");
        EXPECT_GT(checks["checks"].asInt(), 3000) << "checked every frame of the day";
        ASSERT_EQ(checks["days"].size(), 2u) << checks;
        EXPECT_GT(checks["days"][1]["residentBytes"].asUInt64(), 0u);
        EXPECT_EQ(run.stats["botDays"].asInt(), 1);
        EXPECT_EQ(run.stats["game"]["dayNumber"].asInt(), 2) << "the bot led the day's end on and stopped";
        const Json::Value& actions = run.stats["actionsRun"];
        // Asked of every strategy, the passive one included.
        for (const char* a : {"GameSpeed2", "GameSpeed4", "ChangeScene", "CheckSpawnLease", "ConfirmLease"})
            EXPECT_GE(actions[a].asInt(), 1) << a << " " << actions;

        std::istringstream log(game.readFile("bot.csv"));
        std::string header, line;
        std::getline(log, header);
        EXPECT_EQ(header,
                  "strategy,run,day,station,money,income,expenses,happiness,strandedAtPeak,trains,riders,visits,shops,"
                  "capacity,fare");
        ASSERT_TRUE(std::getline(log, line)) << "one line for the first station";
        const std::vector<std::string> cells = csvLine(line);
        // Ends the test here, before the fixed indices below could read past the end of a short
        // line.
        ASSERT_EQ(cells.size(), 15u) << line;
        EXPECT_EQ(cells[0], strategy);
        // The same 11 as the --seed in kDay.
        EXPECT_EQ(cells[1], "11");
        EXPECT_EQ(cells[2], "1");
        EXPECT_EQ(cells[3], "Sce1");
        EXPECT_GT(std::stoi(cells[9]), 5) << "trains came: " << line;
        EXPECT_GT(std::stoi(cells[10]), 20) << "and took riders: " << line;
        // A lower bound, which leaves room for income beside the fares: 30 riders at a fare of 2
        // need 60 or more.
        EXPECT_GE(std::stoi(cells[5]), std::stoi(cells[10]) * std::stoi(cells[14])) << "the fares are income: " << line;
        EXPECT_FALSE(std::getline(log, line)) << "the other stations open later: " << line;
        // Wrapped in a string, since comparing two plain character pointers would compare
        // addresses.
        if (std::string(strategy) == "greedy") {
            EXPECT_EQ(cells[14], "4") << "the highest fare";
        } else {
            EXPECT_EQ(cells[14], "2") << "the fare as configured";
        }
        if (std::string(strategy) == "passive") {
            EXPECT_EQ(
                actions["IncreaseTrainCap"].asInt() + actions["IncreaseFare"].asInt() + actions["ToggleLease"].asInt(),
                0)
                << actions;
        }
    }
}

TEST(BotRun, TheBotPlaysOnThroughTheEveningThatOpensTheSecondStation) {
    GameFolder game;
    std::vector<std::string> flags = withBot(game, "sensible");
    // A value stands right after its flag, so the entry one past the flag is replaced. Both flags
    // must be in the list: for a missing one find returns the end, and the write would go past it.
    flags[std::size_t(std::find(flags.begin(), flags.end(), "--frames") - flags.begin()) + 1] = "20000";
    flags[std::size_t(std::find(flags.begin(), flags.end(), "--bot-days") - flags.begin()) + 1] = "4";
    GameRun run = game.run(flags);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.stats["botDays"].asInt(), 4) << run.stats["actionsRun"];
    EXPECT_EQ(run.stats["actionsRun"]["EndUnlockCutScene"].asInt(), 1) << run.stats["actionsRun"];
    EXPECT_NE(game.readFile("bot.csv").find("sensible,11,4,Sce2,"), std::string::npos)
        << "day 4 reports the new station too:\n"
        << game.readFile("bot.csv");
}

TEST(BotRun, TheBotsClicksReplayTheSameGameWithoutIt) {
    GameFolder game;
    GameRun played = game.run(withBot(game, "sensible"));
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::string script = game.readFile("bot.input");
    // Without a button press in the script the replay would prove nothing.
    ASSERT_NE(script.find("ldown"), std::string::npos) << script;
    // A second folder, so the replay cannot pick up a save or a setting left by the first run.
    GameFolder again;
    GameRun replayed = again.run(kDay, script);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(replayed.stats["frames"], played.stats["frames"]);
    // Compares the whole list of hashes, so the two games must agree at each point taken, not only
    // at the end.
    EXPECT_EQ(replayed.stats["stateHashes"], played.stats["stateHashes"]);
    EXPECT_EQ(replayed.stats["game"]["money"], played.stats["game"]["money"]);
}
