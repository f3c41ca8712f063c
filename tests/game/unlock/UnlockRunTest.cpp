// The real game, three days of it at game speed 4: the third day's lease
// panel is confirmed, Pinewell's picture fades in over the day's end (seen in
// a screenshot), a click anywhere lets it go, and the fourth day starts with
// Pinewell open outside, read back through --stats.

#include <gtest/gtest.h>

#include "support/GameRun.h"
#include "support/PngRead.h"

namespace {
// Leases that cost nothing: an expired lease stays chosen at its full price,
// and a tick the purse cannot pay would end the run's evenings early.
void freeLeases(const GameFolder& game) {
    std::string leases = game.readFile("Data/GlobalGC/Lease.json");
    for (std::size_t at = leases.find("\"Cost_"); at != std::string::npos; at = leases.find("\"Cost_", at + 1)) {
        const std::size_t value = leases.find_first_of("0123456789", leases.find(':', at));
        const std::size_t end = leases.find_first_not_of("0123456789", value);
        leases.replace(value, end - value, "0");
    }
    game.writeFile("Data/GlobalGC/Lease.json", leases);
}

// Speed 4, then each evening the result screen's button and the tick; a day
// at speed 4 in frames of 0.064 s is 1081 frames from 05:59 to midnight.
std::string threeDays() {
    std::string input = clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton");
    for (int end : {1200, 2400, 3600})
        input += clickAction(end, "CheckSpawnLease") + clickAction(end + 15, "ConfirmLease");
    return input;
}

int sceneCount(const Json::Value& stats, const std::string& scene, const std::string& archetype) {
    for (const Json::Value& s : stats["scenes"])
        if (s["name"].asString() == scene) return s["archetypes"].get(archetype, 0).asInt();
    return -1;
}

TEST(UnlockRun, TheThirdEveningShowsPinewellAndAClickLeadsIntoTheFourthDayWithItOpen) {
    GameFolder game;
    game.smallWindow();
    freeLeases(game);
    const std::string shot = game.path() + "/unlock.png";
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "3720", "--seed", "5",
                            "--no-random-incidents", "--screenshot", "3660", shot},
                           threeDays() + clickAction(3665, "EndUnlockCutScene"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Station-unlock cut-scene"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("No button function"), std::string::npos) << run.output;

    // Three seconds after the tick the picture covers the whole view: the
    // morning sky over the top, the green hills by the entrance.
    Image image;
    ASSERT_TRUE(readPng(shot, image)) << shot;
    const Image::Pixel sky = image.at(image.width / 64, image.height / 36);
    EXPECT_TRUE(sky.b > 180 && sky.g > 150 && sky.r < 160) << sky.r << " " << sky.g << " " << sky.b;
    const Image::Pixel hill = image.at(image.width * 1500 / 1920, image.height * 700 / 1080);
    EXPECT_TRUE(hill.g > hill.r + 40 && hill.g > hill.b + 20) << hill.r << " " << hill.g << " " << hill.b;

    const Json::Value& g = run.stats["game"];
    ASSERT_TRUE(g.isObject()) << run.stats;
    EXPECT_EQ(g["daysPlayed"].asInt(), 3);
    EXPECT_EQ(g["dayNumber"].asInt(), 4);
    EXPECT_FALSE(g["dayEnd"].asBool()) << "the fourth day runs";
    EXPECT_EQ(g["currentStation"].asString(), "") << "back outside";
    EXPECT_EQ(sceneCount(run.stats, "UIScene", "UnlockCutScene"), 0) << "the cut scene has gone";
    EXPECT_EQ(sceneCount(run.stats, "UIScene", "LeasePanel"), 0);
    EXPECT_EQ(sceneCount(run.stats, "UIScene", "EndDayCutScene"), 0);
    EXPECT_EQ(sceneCount(run.stats, "Sce1", "ChangeStation"), 1) << "Eastmere's sign to Pinewell";
    bool pinewellOpen = false;
    for (const Json::Value& b : run.stats["outsideStations"])
        if (b["scene"].asString() == "Sce2") pinewellOpen = b["open"].asBool();
    EXPECT_TRUE(pinewellOpen) << run.stats["outsideStations"];
}
}  // namespace
