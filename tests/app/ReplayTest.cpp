// Replays: the same seed, fixed step and input give the same run, frame for
// frame, as the state digests of --hash-every show.
#include <gtest/gtest.h>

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
// the second without drawing (which must change nothing but the picture).
TEST(ReplayTest, TheStationsReplayWithPassengersAndTrains) {
    const std::vector<std::string> flags = {"--level", "L1",     "--frames", "420",          "--fixed-dt",
                                            "0.05",    "--seed", "77",       "--hash-every", "20"};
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
