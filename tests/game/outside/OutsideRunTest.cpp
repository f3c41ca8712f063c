// The outside view of the real game as the player sees it on the first
// morning: its trains, each open station's happiness under its entrance, the
// entrances under the pointer, the attendant's round and the national day's
// houses; and a fire fought with the cursor as the extinguisher. Each read
// back from the pictures shown through --stats.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {
std::vector<Json::Value> shown(const GameRun& run, const std::string& scene, const std::string& picture) {
    std::vector<Json::Value> out;
    for (const Json::Value& p : run.stats["shown"])
        if (p["scene"].asString() == scene && p["picture"].asString() == picture) out.push_back(p);
    return out;
}

double happinessOf(const GameRun& run, const std::string& scene) {
    for (const Json::Value& r : run.stats["stations"])
        if (r["level"].asString() == "L1" && r["scene"].asString() == scene) return r["happiness"].asDouble();
    return -1.0;
}

// Speed 4 (the speed button twice), then the pointer rests on Eastmere's
// entrance; frames of 0.064 s, two game minutes each.
const std::string kMorning = click(3, 66, -37.2f) + click(8, 66, -37.2f) + move(12, -45, -11);

TEST(OutsideRunTest, TheFirstMorningOutsideHasTrainsHealthAHoveredEntranceAPatrolAndHouses) {
    GameFolder game;
    game.smallWindow();
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "120", "--seed", "5"}, kMorning);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // A train every 10 s of game time crosses on the viaduct.
    const std::vector<Json::Value> trains = shown(run, "SOut", "SOutTrain");
    ASSERT_FALSE(trains.empty()) << run.stats["shown"];
    for (const Json::Value& t : trains) EXPECT_FLOAT_EQ(t["y"].asFloat(), 3.0f);

    // Only Eastmere is open: its bar alone shows, as long and as green as
    // the station is happy.
    const std::vector<Json::Value> bars = shown(run, "SOut", "HappinessBar");
    ASSERT_EQ(bars.size(), 1u) << run.stats["shown"];
    const double h = happinessOf(run, "Sce1");
    ASSERT_GT(h, 0.0) << run.stats["stations"];
    EXPECT_NEAR(bars[0]["sx"].asDouble(), 8.0 * h, 1e-4);
    EXPECT_NEAR(bars[0]["x"].asDouble(), -45.0 - 8.0 + 8.0 * h, 1e-3) << "its left end stays under the entrance's";
    EXPECT_NEAR(bars[0]["colour"]["g"].asDouble(), h, 1e-4);
    EXPECT_NEAR(bars[0]["colour"]["r"].asDouble(), 1.0 - h, 1e-4);
    // The head-up bar, with no station on view, shows the open ones together:
    // here Eastmere alone.
    const std::vector<Json::Value> hud = shown(run, "UIScene", "HappinessBar");
    ASSERT_EQ(hud.size(), 1u) << run.stats["shown"];
    EXPECT_NEAR(hud[0]["sx"].asDouble(), 8.0 * h, 1e-4);

    // The entrance under the pointer has grown and is tinted; a shut one is
    // grey and rests at its own size.
    struct Entrance {
        const char* picture;
        bool hovered;
    };
    for (const Entrance e : {Entrance{"EastmereStation", true}, Entrance{"PinewellStation", false}}) {
        const std::vector<Json::Value> found = shown(run, "SOut", e.picture);
        ASSERT_EQ(found.size(), 1u) << e.picture;
        const Json::Value& c = found[0]["colour"];
        if (e.hovered) {
            EXPECT_GT(found[0]["sx"].asFloat(), 8.0f) << e.picture;
            EXPECT_FLOAT_EQ(c["r"].asFloat(), 0.85f) << e.picture;
            EXPECT_FLOAT_EQ(c["b"].asFloat(), 1.0f) << e.picture;
        } else {
            EXPECT_FLOAT_EQ(found[0]["sx"].asFloat(), 8.0f) << e.picture;
            EXPECT_FLOAT_EQ(c["r"].asFloat(), 0.3f) << e.picture;
        }
    }

    // The attendant has left his place on his round along the plaza.
    const std::vector<Json::Value> attendant = shown(run, "SOut", "AttendantWalk");
    ASSERT_EQ(attendant.size(), 1u) << run.stats["shown"];
    EXPECT_NE(attendant[0]["x"].asFloat(), -30.0f);
    EXPECT_LE(std::abs(attendant[0]["x"].asFloat()), 62.0f);
    EXPECT_FLOAT_EQ(attendant[0]["y"].asFloat(), -21.0f);

    // The shop houses along the far street.
    EXPECT_EQ(shown(run, "SOut", "Building").size(), 4u);
    EXPECT_EQ(shown(run, "SOut", "NDPBuilding").size(), 0u);
}

// Santas land in the station on view; over the outside view the reindeer
// drop none, so none walks the traffic lane there (or anywhere in the street
// outside).
TEST(OutsideRunTest, AtChristmasNoSantaLandsOnTheOutsideView) {
    GameFolder game;
    game.smallWindow();
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.05", "--frames", "300", "--seed", "11", "--no-draw",
                            "--festival", "4@0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(shown(run, "SOut", "AttendantWalk").size(), 1u) << run.stats["shown"];
    for (const Json::Value& p : run.stats["shown"]) EXPECT_NE(p["picture"].asString(), "SCWalk") << p;
}

TEST(OutsideRunTest, OnNationalDayTheHousesFlyFlags) {
    GameFolder game;
    game.smallWindow();
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "20", "--festival", "1@0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(shown(run, "SOut", "NDPBuilding").size(), 4u) << run.stats["shown"];
    EXPECT_EQ(shown(run, "SOut", "Building").size(), 0u);
}

// Eastmere entered from outside, a pharmacy open on its first plot row; a
// fire breaks out there 3 s in. The first run finds the fire's extinguisher
// button, the second presses it and holds.
TEST(OutsideRunTest, AFireIsFoughtWithTheCursorAsTheExtinguisher) {
    GameFolder game;
    game.smallWindow();
    Json::Value level;
    ASSERT_TRUE(Json::Reader().parse(game.readFile("Data/Level/L1_Sce1.json"), level));
    bool row = false;
    for (Json::Value& e : level["Level"])
        for (Json::Value& c : e["componentlist"])
            if (!row && c["componentname"] == "BlockBehaviour") {
                Json::Value shops(Json::arrayValue);
                shops.append(Json::Value(Json::objectValue));
                shops[0]["componentname"] = "EntityInfo";
                shops[0]["archetypename"] = "PharmacyOP";
                c["shops"] = shops;
                row = true;
            }
    ASSERT_TRUE(row);
    game.writeFile("Data/Level/L1_Sce1.json", Json::StyledWriter().write(level));
    const std::vector<std::string> flags = {
        "--level", "L1", "--fixed-dt", "0.05", "--seed", "11", "--no-random-incidents", "--incident", "2@3"};
    std::vector<std::string> found = flags;
    found.insert(found.end(), {"--frames", "100"});
    GameRun before = game.run(found, click(5, -45, -11) + move(20, 70, -38));
    ASSERT_EQ(before.exitCode, 0) << before.output;
    const std::vector<Json::Value> buttons = shown(before, "Sce1", "RepairFireButton");
    ASSERT_FALSE(buttons.empty()) << before.stats["shown"];
    EXPECT_EQ(before.stats["cursorPicture"].asString(), "Mouse");
    const float x = buttons[0]["x"].asFloat(), y = buttons[0]["y"].asFloat();

    std::vector<std::string> pressed = flags;
    pressed.insert(pressed.end(), {"--frames", "106"});
    GameRun during = game.run(pressed, click(5, -45, -11) + move(20, 70, -38) + move(100, x, y) + "102 ldown\n");
    ASSERT_EQ(during.exitCode, 0) << during.output;
    EXPECT_EQ(during.stats["cursorPicture"].asString(), "ExtinguisherSpray");
    // The button was paid for: the fire no longer spreads and its stopwatch runs.
    EXPECT_LT(during.stats["game"]["money"].asDouble(), before.stats["game"]["money"].asDouble());
    bool fought = false;
    for (const Json::Value& s : during.stats["events"]["stations"])
        for (const Json::Value& f : s["fires"]) fought |= !f["spreading"].asBool();
    EXPECT_TRUE(fought) << during.stats["events"];
}
}  // namespace
