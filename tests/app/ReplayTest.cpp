// Replays: the same seed, fixed step and input give the same run, frame for
// frame, as the state digests of --hash-every show.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/GameRun.h"

namespace {
const char* const kInput =
    "0 move 10 5\n"
    "4 ldown\n"
    "6 lup\n"
    "12 move -30 12.5\n"
    "20 key 0x41 down\n"
    "22 key 0x41 up\n"
    "31 rdown\n"
    "45 move 0 0\n";

// The frame of the first digest that differs, -1 when none does; a missing
// digest counts as a difference at the first frame it is missing from.
int64_t firstDifference(const Json::Value& a, const Json::Value& b) {
    const Json::ArrayIndex n = std::max(a.size(), b.size());
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value& x = a[i];
        const Json::Value& y = b[i];
        if (x != y) return (x.isNull() ? y : x)["frame"].asInt64();
    }
    return -1;
}

GameRun replay(const GameFolder& game, const std::vector<std::string>& extra, const char* seed = "1234",
               const char* step = "0.016") {
    std::vector<std::string> flags = {"--frames", "90", "--fixed-dt", step, "--seed", seed, "--hash-every", "10"};
    flags.insert(flags.end(), extra.begin(), extra.end());
    return game.run(flags, kInput);
}
}  // namespace

TEST(ReplayTest, TheSameSeedStepAndInputGiveTheSameDigests) {
    struct Case {
        const char* overlay;
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {"", {}},                       // the real front end, as a player starts it
        {"replay", {"--level", "LR"}},  // a level whose entities move every frame
        {"", {"--level", "L1"}},        // the game level with its controller and clock
    };
    for (const Case& c : cases) {
        // Each run in a folder of its own: the game rewrites its archetype
        // files at exit, and a replay starts from the same files.
        const std::string overlay = c.overlay[0] ? std::string(TEST_DATA_DIR) + "/" + c.overlay + "/Data" : "";
        GameFolder one(overlay), other(overlay);
        GameRun first = replay(one, c.flags);
        GameRun second = replay(other, c.flags);
        ASSERT_EQ(first.exitCode, 0) << first.output;
        ASSERT_EQ(second.exitCode, 0) << second.output;
        const Json::Value& a = first.stats["stateHashes"];
        ASSERT_EQ(first.stats["hashEvery"].asInt(), 10);
        ASSERT_EQ(a.size(), 9u) << first.stats;
        EXPECT_EQ(a[0]["frame"].asInt(), 0);
        EXPECT_EQ(a[8]["frame"].asInt(), 80);
        EXPECT_EQ(firstDifference(a, second.stats["stateHashes"]), -1)
            << "the replay of " << (c.overlay[0] ? c.overlay : "the game") << " first differs at that frame";
    }
}

// The digest sees what it claims to: the generator, and the entities' values
// as they change from frame to frame.
TEST(ReplayTest, TheDigestFollowsTheGeneratorAndTheEntities) {
    const std::string overlay = std::string(TEST_DATA_DIR) + "/replay/Data";
    GameFolder game(overlay), seedGame(overlay), stepGame(overlay);
    GameRun base = replay(game, {"--level", "LR"});
    ASSERT_EQ(base.exitCode, 0) << base.output;
    const Json::Value& hashes = base.stats["stateHashes"];
    ASSERT_EQ(hashes.size(), 9u);
    // Moving entities: no two samples alike.
    for (Json::ArrayIndex i = 1; i < hashes.size(); ++i)
        EXPECT_NE(hashes[i]["hash"], hashes[i - 1]["hash"]) << "frame " << hashes[i]["frame"];

    GameRun otherSeed = replay(seedGame, {"--level", "LR"}, "1235");
    ASSERT_EQ(otherSeed.exitCode, 0) << otherSeed.output;
    EXPECT_EQ(firstDifference(hashes, otherSeed.stats["stateHashes"]), 0);

    // Another step moves the entities by other amounts.
    GameRun otherStep = replay(stepGame, {"--level", "LR"}, "1234", "0.02");
    ASSERT_EQ(otherStep.exitCode, 0) << otherStep.output;
    EXPECT_EQ(firstDifference(hashes, otherStep.stats["stateHashes"]), 0);
}

// The living station: passengers spawn, walk, climb and queue and a train
// arrives, collects and leaves within the run; two runs agree frame for frame,
// the second without drawing (which must change nothing but the picture). A
// notice scrolls through the news ticker meanwhile, laid out by the font's
// letters in both.
TEST(ReplayTest, TheStationsReplayWithPassengersAndTrains) {
    const std::vector<std::string> flags = {"--level",  "L1",     "--frames", "420",          "--fixed-dt",
                                            "0.05",     "--seed", "77",       "--hash-every", "20",
                                            "--notice", "100",    "5",        "Sce1"};
    GameFolder one(""), other("");
    // Eastmere on view from the start, instead of the outside view.
    for (const GameFolder* folder : {&one, &other}) {
        std::string sce1 = folder->readFile("Data/Level/L1_Sce1.json");
        for (const char* key : {"\"isactive\": false", "\"draw_\": false"}) {
            const std::size_t at = sce1.find(key);
            ASSERT_NE(at, std::string::npos) << key;
            sce1.replace(sce1.find("false", at), 5, "true");
        }
        folder->writeFile("Data/Level/L1_Sce1.json", sce1);
    }
    // The cursor is put at the centre by the script: a drawn run would
    // otherwise take the display's own pointer, which a run without a window
    // never sees.
    const char* const centre = "0 move 0 0\n";
    GameRun first = one.run(flags, centre);
    std::vector<std::string> blind = flags;
    blind.push_back("--no-draw");
    GameRun second = other.run(blind, centre);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(firstDifference(first.stats["stateHashes"], second.stats["stateHashes"]), -1);
    const Json::Value& sce1 = first.stats["stations"][0];
    EXPECT_EQ(sce1["scene"].asString(), "Sce1");
    EXPECT_GT(sce1["population"].asInt(), 0) << first.stats["stations"];
    EXPECT_EQ(first.stats["stations"], second.stats["stations"]);
}

namespace {
const Json::Value* morningOf(const Json::Value& stats, int day) {
    for (const Json::Value& m : stats["mornings"])
        if (m["day"].asInt() == day) return &m["parts"];
    return nullptr;
}

// The ticker's wait between two scrolls is the news strip's own idle
// motion, not the game's: a continued game's strip starts its wait afresh.
std::string withoutTickerWait(const std::string& eventLog) {
    std::istringstream in(eventLog);
    std::string out, word;
    for (int i = 0; in >> word; ++i) out += (i == 5 ? std::string("*") : word) + " ";
    return out;
}
}  // namespace

// Three days played, the save of the third day's end continued from the main
// menu: the fourth morning begins exactly as it does in the game that played
// on, by every part of the state digest and the generator's state.
TEST(ReplayTest, AGameSavedAtTheThirdDaysEndContinuesIntoTheSameFourthMorning) {
    GameFolder straight, continued;
    for (const GameFolder* g : {&straight, &continued}) {
        g->smallWindow();
        g->cheapShops();
    }
    // Monday: speed 4, the first station, the lease panel's vending machine,
    // dart bar and gym. Tuesday: the vending machine on plot 2, the gym on
    // 3..5 beside it (a combo), the dart bar on 7..8 (the pointer between
    // them, where the carried bar stands over both); at its end the vending
    // machine's lease is dropped, which closes it. Wednesday runs to its end,
    // and the evening that opens Pinewell is clicked on.
    const std::string input =
        clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") + clickAction(14, "ChangeScene", "Sce1") +
        clickAction(1200, "CheckSpawnLease") + clickAction(1212, "ToggleLease", "7") +
        clickAction(1216, "ToggleLease", "5") + clickAction(1220, "ToggleLease", "4") +
        clickAction(1226, "ConfirmLease") + clickAction(1262, "ChangeScene", "Sce1") +
        clickAction(1295, "DisplayNewMenu") + clickTile(1301, "VendingMachineOP") + move(1305, -44, 4) +
        click(1309, -45, 4) + clickAction(1315, "NewChangePanel", "3x1ShopPanel") + clickTile(1319, "GymOP") +
        move(1323, -26, 4) + click(1327, -27, 4) + clickAction(1333, "NewChangePanel", "2x1ShopPanel") +
        clickTile(1337, "BarOP") + move(1341, 4, 4) + click(1345, 5, 4) + clickAction(1355, "DisplayNewMenu") +
        clickAction(2400, "CheckSpawnLease") + clickAction(2412, "ToggleLease", "7") +
        clickAction(2420, "ConfirmLease") + clickAction(3600, "CheckSpawnLease") + clickAction(3616, "ConfirmLease") +
        clickAction(3680, "EndUnlockCutScene");
    const std::vector<std::string> flags = {"--fixed-dt", "0.064", "--seed", "5", "--no-random-incidents", "--no-draw"};
    std::vector<std::string> straightFlags = {"--level", "L1", "--frames", "3720"};
    straightFlags.insert(straightFlags.end(), flags.begin(), flags.end());
    GameRun played = straight.run(straightFlags, input);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    ASSERT_EQ(played.stats["game"]["daysPlayed"].asInt(), 3) << played.stats["game"];
    const std::string save = straight.readFile("user/data/tunnelrush/save.json");
    ASSERT_FALSE(save.empty()) << "the third day's end was saved";

    // The menu's first tile is "Continue" while a save can be continued.
    continued.writeFile("user/data/tunnelrush/save.json", save);
    std::vector<std::string> menuFlags = {"--level", "LM", "--frames", "30"};
    menuFlags.insert(menuFlags.end(), flags.begin(), flags.end());
    GameRun again = continued.run(menuFlags, clickAction(2, "ContinueGame"));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.stats["actionsRun"]["ContinueGame"].asInt(), 1) << again.stats["actionsRun"];

    const Json::Value* before = morningOf(played.stats, 4);
    const Json::Value* after = morningOf(again.stats, 4);
    ASSERT_TRUE(before && after) << played.stats["mornings"] << again.stats["mornings"];
    for (const std::string& part : before->getMemberNames()) {
        std::string a = (*before)[part].asString(), b = (*after)[part].asString();
        if (part == "eventLog") a = withoutTickerWait(a), b = withoutTickerWait(b);
        EXPECT_EQ(a, b) << "the digest part \"" << part << "\" differs";
    }
    EXPECT_EQ(before->getMemberNames(), after->getMemberNames());

    // The same game, as the player sees it: its shops on their plots, its
    // purse, its week day and the second station's signboards.
    const Json::Value& g = again.stats["game"];
    EXPECT_EQ(g["daysPlayed"].asInt(), 3);
    EXPECT_EQ(g["weekdayName"].asString(), played.stats["game"]["weekdayName"].asString());
    EXPECT_EQ(g["history"], played.stats["game"]["history"]);
    auto shopsOf = [](const Json::Value& stats) {
        for (const Json::Value& s : stats["shops"])
            if (s["scene"].asString() == "Sce1") return s["shops"];
        return Json::Value();
    };
    EXPECT_EQ(shopsOf(played.stats).size(), 3u) << played.stats["shops"];
    auto withoutUsers = [](Json::Value shops) {
        for (Json::Value& s : shops) s.removeMember("users");
        return shops;
    };
    EXPECT_EQ(withoutUsers(shopsOf(again.stats)), withoutUsers(shopsOf(played.stats)));
    for (const Json::Value& s : again.stats["scenes"])
        if (s["name"].asString() == "Sce1" || s["name"].asString() == "Sce2") {
            EXPECT_EQ(s["archetypes"].get("ChangeStation", 0).asInt(), 1) << s["name"];
        }
    // The rows' stairs stand where they stood: they are plots of their rows
    // but no shops of the save.
    auto stairsOf = [](const Json::Value& stats) {
        std::map<std::string, int> n;
        for (const Json::Value& s : stats["scenes"]) n[s["name"].asString()] = s["archetypes"].get("StairsOP", 0).asInt();
        return n;
    };
    EXPECT_GT(stairsOf(played.stats)["Sce1"], 0);
    EXPECT_EQ(stairsOf(again.stats), stairsOf(played.stats));
}
