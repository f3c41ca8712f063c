// The real game on one station with a fast-food shop from the start: a
// maintenance that is repaired through its button, a fire that spreads to
// the next plot and is put out through the fire buttons, and the panic
// button bought from the event menu; read back through --stats.

#include <gtest/gtest.h>

#include <sstream>

#include "core/JsonRead.h"
#include "support/GameRun.h"

namespace {
// The middle floor of the first station starts with the stairs and then a
// fast-food shop (plot 1, at x = -54).
void shopFromTheStart(const GameFolder& game) {
    Json::Value level;
    ASSERT_TRUE(json::parseText(game.readFile("Data/Level/L1_Sce1.json"), level));
    int rows = 0;
    for (Json::Value& entity : level["Level"])
        for (Json::Value& c : entity["componentlist"])
            if (c["componentname"].asString() == "BlockBehaviour" && rows++ == 1) {
                ASSERT_EQ(c["shops"][0]["archetypename"].asString(), "StairsOP");
                c["shops"][1]["archetypename"] = "FastFoodOP";
            }
    game.writeFile("Data/Level/L1_Sce1.json", Json::writeString(Json::StreamWriterBuilder(), level));
}
}  // namespace

TEST(EventsRunTest, AMaintenanceIsRepairedAFireSpreadsAndIsPutOutAndTheBusIsBought) {
    GameFolder game;
    game.smallWindow();
    shopFromTheStart(game);
    // Frames of 0.064 s: the maintenance at 1 s is repaired from frame 41
    // (40 s of crew work), the fire at 45 s spreads at 55 s and both are
    // paid for at frame 880 (56 s); the bus at frame 1004.
    const std::string input = clickAction(3, "ChangeScene", "Sce1") + clickAction(40, "RepairShop") +
                              clickAction(880, "RepairFire") + clickAction(884, "RepairFire") +
                              clickArchetype(1000, "EventMenu") + clickAction(1004, "DisplayEventMenu", "PanicButton");
    GameRun run = game.run({"--level", "L1", "--seed", "5", "--fixed-dt", "0.064", "--frames", "1100", "--incident",
                            "1@1", "--incident", "2@45"},
                           input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("--incident 1: started"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--incident 2: started"), std::string::npos) << run.output;
    const Json::Value& ev = run.stats["events"];
    ASSERT_TRUE(ev.isObject()) << run.stats;
    const Json::Value* sce1 = nullptr;
    for (const Json::Value& s : ev["stations"])
        if (s["scene"].asString() == "Sce1") sce1 = &s;
    ASSERT_TRUE(sce1) << ev;
    EXPECT_EQ((*sce1)["firesCaught"].asInt(), 2) << *sce1;  // the shop and the empty plot beside it
    EXPECT_EQ((*sce1)["repairsFinished"].asInt(), 3) << *sce1;
    EXPECT_EQ((*sce1)["running"].size(), 0u) << *sce1;
    EXPECT_EQ((*sce1)["fires"].size(), 0u) << *sce1;
    EXPECT_FALSE(ev["boughtEventAvailable"]["panicButton"].asBool());
    for (const Json::Value& s : run.stats["scenes"])
        if (s["name"].asString() == "Sce1") {
            EXPECT_GE(s["archetypes"].get("Vehicle", 0).asInt(), 1) << s;
        }
    EXPECT_EQ(run.output.find("No button function"), std::string::npos) << run.output;
}

TEST(EventsRunTest, AShopsRepairButtonActsAloneTheShopsCardBehindItStaysShut) {
    // The maintenance's wrench and the fire's button hang over the shop,
    // whose card opens on a click of the shop: one click, one action.
    struct Case {
        std::string incident, action;
        int frame;
    };
    const std::vector<Case> cases = {{"1@1", "RepairShop", 40}, {"2@1", "RepairFire", 200}};
    for (const Case& c : cases) {
        GameFolder game;
        game.smallWindow();
        shopFromTheStart(game);
        GameRun run = game.run({"--level", "L1", "--seed", "5", "--fixed-dt", "0.064", "--frames",
                                std::to_string(c.frame + 10), "--incident", c.incident, "--no-random-incidents"},
                               clickAction(3, "ChangeScene", "Sce1") + clickAction(c.frame, c.action));
        ASSERT_EQ(run.exitCode, 0) << c.action << run.output;
        EXPECT_EQ(run.stats["actionsRun"][c.action].asInt(), 1) << c.action;
        for (const Json::Value& shown : run.stats["shown"])
            EXPECT_NE(shown["picture"].asString(), "ShopInfoSprite") << c.action << ": the shop's card opened too";
    }
}

TEST(EventsRunTest, ThePanicButtonsBusCarriesTheStrandedPassengersAwayAndLeaves) {
    // At four times speed the platform of five places fills within the
    // first minute; the bus bought at frame 64 parks in the street, the
    // passengers left over walk down the three shop floors and the street
    // stairs to it, and once it has stood 30 s with everyone aboard who
    // reserved a place it drives off and the button may be bought again.
    GameFolder game;
    game.smallWindow();
    const std::string input = clickAction(3, "ChangeScene", "Sce1") + "10 key 0x33 down\n12 key 0x33 up\n" +
                              clickArchetype(60, "EventMenu") + clickAction(64, "DisplayEventMenu", "PanicButton");
    GameRun run = game.run(
        {"--level", "L1", "--seed", "5", "--fixed-dt", "0.064", "--frames", "1000", "--no-random-incidents"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value* sce1 = nullptr;
    for (const Json::Value& s : run.stats["stations"])
        if (s["scene"].asString() == "Sce1") sce1 = &s;
    ASSERT_TRUE(sce1) << run.stats;
    EXPECT_GE((*sce1)["vehicleRiders"].asInt(), 5) << *sce1;
    EXPECT_TRUE((*sce1)["waitingVehicle"].isNull()) << *sce1;
    EXPECT_FALSE((*sce1)["passengersByState"].isMember("5")) << *sce1;  // nobody still on the way to it
    EXPECT_TRUE(run.stats["events"]["boughtEventAvailable"]["panicButton"].asBool());
}

TEST(EventsRunTest, ChristmasSantasLandInTheStationOnViewWalkInAsPassengersAndGoWithTheDay) {
    GameFolder game;
    game.smallWindow();
    const std::string input = clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                              clickAction(14, "ChangeScene", "Sce1") + clickAction(1200, "CheckSpawnLease") +
                              clickAction(1215, "ConfirmLease");
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1240", "--no-draw", "--seed", "2",
                            "--no-random-incidents", "--festival", "4@3", "--stats-at", "300",
                            game.path() + "/christmas.json"},
                           input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Json::Value christmas;
    ASSERT_TRUE(json::parseText(game.readFile("christmas.json"), christmas));
    auto santas = [](const Json::Value& stats, const std::string& scene) {
        for (const Json::Value& s : stats["scenes"])
            if (s["name"].asString() == scene) return s["archetypes"].get("FlyingSanta", 0).asInt();
        return -1;
    };
    EXPECT_GT(santas(christmas, "Sce1"), 0) << christmas["scenes"];
    EXPECT_EQ(santas(christmas, "UIScene"), 0);
    for (const Json::Value& st : christmas["stations"])
        if (st["scene"] == "Sce1") {
            // No passenger stuck where it was made (state 6) or never started (-1).
            EXPECT_FALSE(st["passengersByState"].isMember("6")) << st;
            EXPECT_FALSE(st["passengersByState"].isMember("-1")) << st;
        }
    // The next morning every Santa has gone with the day's passengers.
    for (const char* scene : {"Sce1", "UIScene"}) EXPECT_EQ(santas(run.stats, scene), 0) << scene;
    EXPECT_FALSE(run.stats["game"]["dayEnd"].asBool());
}
