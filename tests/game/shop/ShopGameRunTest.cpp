// The real game, two days of it at game speed 4, played through the lease
// panel, the build menu, the shop guide and a shop's sell button, and read
// back through --stats: leases bought at the first day's end, three shops of
// sizes 1, 3 and 2 built, two of them forming a combo, one sold, and at the
// second day's end the lease of the first one dropped, which closes it.

#include <gtest/gtest.h>

#include <sstream>

#include "support/GameRun.h"

namespace {
const Json::Value* shopOfType(const Json::Value& shops, int type) {
    for (const Json::Value& s : shops)
        if (s["type"].asInt() == type) return &s;
    return nullptr;
}
}  // namespace

TEST(ShopGameRun, LeaseBuildVisitComboSellAndALapsedLeaseClosesItsShop) {
    GameFolder game;
    game.smallWindow();
    game.cheapShops();
    // The lease panel stands at (0, 2): its cards 16 apart from (-40, 9),
    // the tick at (45.5, -17.8). The build menu opens at (35, -25.5): tabs at
    // x 8.4, tiles from x 18 every 9. Plot i of the top row is at x 9i - 63.
    const std::string input =
        // Monday: speed 4, the first station, the day's end and the lease
        // panel: the vending machine, the dart bar and the gym, then the tick.
        clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") + clickAction(14, "ChangeScene", "Sce1") +
        clickAction(1200, "CheckSpawnLease") + clickAction(1212, "ToggleLease", "7") +
        clickAction(1216, "ToggleLease", "5") + clickAction(1220, "ToggleLease", "4") +
        clickAction(1226, "ConfirmLease") +
        // Tuesday: back into the station, the build menu; the vending machine
        // on plot 2, the gym (third page) on 3..5 beside it, the dart bar
        // (second page) on 7..8.
        clickAction(1262, "ChangeScene", "Sce1") + clickAction(1295, "DisplayNewMenu") +
        clickTile(1301, "VendingMachineOP") + move(1305, -44, 4) + click(1309, -45, 4) +
        clickAction(1315, "NewChangePanel", "3x1ShopPanel") + clickTile(1319, "GymOP") + move(1323, -26, 4) +
        click(1327, -27, 4) + clickAction(1333, "NewChangePanel", "2x1ShopPanel") + clickTile(1337, "BarOP") +
        move(1341, 8, 4) + click(1345, 9, 4) +
        // The build menu closes, the guide opens on its combo page, a tab
        // and a page; then it closes.
        clickAction(1355, "DisplayNewMenu") + clickAction(1361, "InfoBut") +
        clickAction(1367, "ChangeInfoPanel", "InfoCombos") + clickAction(1373, "InfoChildSwap", "BSComboPanel") +
        clickAction(1379, "ChangeSpriteInfo", "ICSComboPanel") + clickAction(1387, "InfoBut") +
        // The dart bar's information and its sell button.
        clickArchetype(1393, "BarOP") + clickAction(1399, "SellShop") + move(1403, 30, -15) +
        // Tuesday's end: the lease panel again, the vending machine dropped.
        clickAction(2400, "CheckSpawnLease") + clickAction(2412, "ToggleLease", "7") +
        clickAction(2420, "ConfirmLease");
    // No random incident may shut a shop or take the camera in the middle of
    // the clicks.
    GameRun run = game.run(
        {"--level", "L1", "--fixed-dt", "0.064", "--frames", "2450", "--seed", "5", "--no-random-incidents"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value& g = run.stats["game"];
    ASSERT_TRUE(g.isObject()) << run.stats;
    EXPECT_EQ(g["dayNumber"].asInt(), 3) << "both panels led on to the next day";
    EXPECT_FALSE(g["dayEnd"].asBool());

    const Json::Value& runs = run.stats["actionsRun"];
    for (const char* action : {"DisplayNewMenu", "NewChangePanel", "InfoBut", "ChangeInfoPanel", "InfoChildSwap",
                               "ChangeSpriteInfo", "SellShop"})
        EXPECT_GE(runs[action].asInt(), 1) << action << " " << runs;
    EXPECT_EQ(runs["CheckSpawnLease"].asInt(), 2);
    EXPECT_EQ(runs["ConfirmLease"].asInt(), 2);

    const Json::Value* eastmere = nullptr;
    for (const Json::Value& s : run.stats["shops"])
        if (s["scene"].asString() == "Sce1") eastmere = &s;
    ASSERT_NE(eastmere, nullptr) << run.stats["shops"];
    const Json::Value& shops = (*eastmere)["shops"];
    EXPECT_EQ(shops.size(), 2u) << "the dart bar was sold: " << shops;
    EXPECT_EQ(shopOfType(shops, 5), nullptr);
    const Json::Value* vending = shopOfType(shops, 7);
    const Json::Value* gym = shopOfType(shops, 4);
    ASSERT_TRUE(vending && gym) << shops;
    EXPECT_EQ((*vending)["slot"].asInt(), 2);
    EXPECT_EQ((*vending)["size"].asInt(), 1);
    EXPECT_EQ((*gym)["slot"].asInt(), 3);
    EXPECT_EQ((*gym)["size"].asInt(), 3);
    EXPECT_EQ((*vending)["combos"].asInt(), 1) << "side by side with the gym";
    EXPECT_EQ((*gym)["combos"].asInt(), 1);
    EXPECT_GT((*vending)["takings"].asInt(), 0) << "passengers visited and paid";
    EXPECT_GT((*gym)["takings"].asInt(), 0);
    EXPECT_FALSE((*vending)["leased"].asBool()) << "its lease was dropped";
    EXPECT_TRUE((*vending)["closed"].asBool());
    EXPECT_TRUE((*gym)["leased"].asBool());
    EXPECT_FALSE((*gym)["closed"].asBool());
    EXPECT_EQ((*eastmere)["openMenu"].asString(), "");
    EXPECT_EQ((*eastmere)["openInfo"].asString(), "");

    // The sold bar's two plots are empty again: 42 plots less the four built on.
    for (const Json::Value& s : run.stats["scenes"])
        if (s["name"].asString() == "Sce1") {
            EXPECT_EQ(s["archetypes"]["emptyshop"].asInt(), 38);
        }

    const Json::Value& leases = run.stats["leases"]["leases"];
    ASSERT_TRUE(leases.isArray()) << run.stats["leases"];
    for (const Json::Value& l : leases) {
        if (l["type"].asInt() == 7) {
            EXPECT_FALSE(l["selected"].asBool());
        }
        // Confirmed on Monday for four days, counted down once at Tuesday's end.
        if (l["type"].asInt() == 4) {
            EXPECT_EQ(l["daysLeft"].asInt(), 3);
        }
    }
    EXPECT_EQ(run.output.find("No button function"), std::string::npos) << run.output;
}

// The first morning, nothing leased: the build menu's first button, pointed
// at, opens its pop-up with the strip that says why it cannot be used.
TEST(ShopGameRun, ADisabledBuildButtonSaysWhyWhenPointedAt) {
    GameFolder game;
    game.smallWindow();
    const std::string input =
        clickAction(5, "ChangeScene", "Sce1") + clickAction(40, "DisplayNewMenu") + move(50, 18, -24.3f);
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.05", "--frames", "60", "--no-draw"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value* pointed = nullptr;
    int shown = 0;
    for (const Json::Value& b : run.stats["buildButtons"])
        if (b["popupShown"].asBool()) pointed = &b, ++shown;
    ASSERT_EQ(shown, 1) << run.stats["buildButtons"];
    EXPECT_EQ((*pointed)["shop"].asString(), "FastFoodOP");
    EXPECT_FALSE((*pointed)["enabled"].asBool());
    const Json::Value& lines = (*pointed)["popup"];
    ASSERT_EQ(lines.size(), 4u) << lines;
    EXPECT_EQ(lines[3].asString(), "Not leased") << lines;
}
