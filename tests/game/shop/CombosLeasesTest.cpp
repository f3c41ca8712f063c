// Which shops pair up, and what a lease costs and how long it runs.

#include <gtest/gtest.h>

#include "core/JsonRead.h"
#include "core/Mods.h"
#include "game/shop/ShopWorld.h"

namespace {
// A text that does not parse fails the test but still returns a value, because a fatal assertion
// cannot be used in a function that returns something.
Json::Value parsed(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(json::parseText(text, v, json::ParseReport::Silent)) << text;
    return v;
}

// Loads `text` as the file at `path` with `load`, returning what was said.
template <class Load>
std::string loadSaying(ScratchFolder& folder, const std::string& text, Load load) {
    // An empty text stands for a missing file: nothing is written, so callers that loop must
    // remove the file of the round before.
    if (!text.empty()) folder.write("table.json", text);
    testing::internal::CaptureStdout();
    load("table.json");
    return testing::internal::GetCapturedStdout();
}

// The brackets match, so the text is well formed and it is the depth of 5000 alone that has to be
// refused.
std::string deepNesting() { return std::string(5000, '[') + std::string(5000, ']'); }
}  // namespace

TEST(ComboTable, RowsReadOnlyTheirEvenCharacters) {
    ComboTable& t = ComboTable::instance();
    std::string problem;
    ASSERT_TRUE(t.read(parsed(R"({"1": "T,F,F,F,F,F,F,F,F,F,F,F,F,F,F,F", "2": "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
                                  "3": "F T", "4": "FTFT"})"),
                       problem));
    // Column j is the character at position 2 * j. In row 3, "F T", column 0 is F, column 1 is the
    // T at position 2, and column 2 would be position 4, past the end. Row 4 has its T at
    // positions 1 and 3, which are never looked at.
    for (int j = 0; j < kTypeRows; ++j) {
        EXPECT_EQ(t.listed(1, j), j == 0) << j;
        EXPECT_TRUE(t.listed(2, j)) << "only even positions count, and all 16 of them are T";
        EXPECT_EQ(t.listed(3, j), j == 1) << "past the string's end is false";
        EXPECT_EQ(t.listed(4, j), false) << "odd positions are separators";
    }
    // A pair counts both ways; ids off the table pair with nothing.
    EXPECT_TRUE(t.pairs(0, 1));
    // Row 2 is T throughout, so these two refusals come from the other id being out of range and
    // not from an F in the table.
    EXPECT_FALSE(t.pairs(16, 2));
    EXPECT_FALSE(t.pairs(-1, 2));
    t.clear();
}

TEST(ComboTable, ABadFileIsOneLineAndNoCombos) {
    ScratchFolder folder;
    const char* const bad[] = {
        "", "[1, 2]", R"({"16": "T,T"})", R"({"-1": "T"})", R"({"01": "T"})", R"({"1": 5})", "{ not json"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::string problem;
        // The table first gets a row in which type 1 pairs with itself. If a failed load left the
        // old rows standing, the pairs(1, 1) check below would find it.
        ComboTable::instance().read(parsed(R"({"1": "F,T"})"), problem);
        // The first case needs the file to be absent, and no case may read what the one before it
        // wrote.
        std::filesystem::remove(folder.path() / "table.json");
        const std::string said = loadSaying(folder, text, [](const std::string& p) { ComboTable::instance().load(p); });
        EXPECT_NE(said.find("table.json"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_FALSE(ComboTable::instance().pairs(1, 1));
    }
    const std::string said =
        loadSaying(folder, deepNesting(), [](const std::string& p) { ComboTable::instance().load(p); });
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(Combos, NeighboursThatPairRaiseBothCountersAndSellingLowersThemInEitherDirection) {
    // Only the bar's row names the fast food: the pair still counts from both sides.
    ShopWorld w;
    std::string problem;
    // Row 5 has its T at position 2, which is column 1: the bar, type 5, names the fast food, type
    // 1, and the fast food has no row of its own.
    ASSERT_TRUE(ComboTable::instance().read(parsed(R"({"5": "F,T"})"), problem));
    Entity* food = w.build("FastFoodOP", 0, 0);
    Entity* bar = w.build("BarOP", 1, 2);
    ASSERT_TRUE(food && bar);
    EconomyComponent& f = food->get<EconomyComponent>();
    EconomyComponent& b = bar->get<EconomyComponent>();
    EXPECT_EQ(f.inCombo, 1);
    EXPECT_EQ(b.inCombo, 1);
    // A pair has one Combo entity between its two shops, though each of them counts it.
    EXPECT_EQ(entitiesOf(w.scene(), "Combo").size(), 1u);
    // A vending machine beside the bar pairs with nothing.
    Entity* vending = w.build("VendingMachineOP", 3, 3);
    ASSERT_NE(vending, nullptr);
    EXPECT_EQ(vending->get<EconomyComponent>().inCombo, 0);
    EXPECT_EQ(b.inCombo, 1);

    // The fast food goes: the bar's counter comes down (it was raised from the fast food's side).
    EXPECT_EQ(removeCombos(*food), 1);
    EXPECT_EQ(b.inCombo, 0);
    EXPECT_EQ(f.inCombo, 0);
    // Again (a counter already at 0): it stays at 0.
    EXPECT_EQ(removeCombos(*food), 1);
    EXPECT_EQ(b.inCombo, 0);
    EXPECT_EQ(f.inCombo, 0);
}

TEST(Combos, TheLeftNeighbourIsTheNearestPlotAndTheRightOneFollowsTheShopsUnits) {
    ShopWorld w;
    std::string problem;
    // The T's are in columns 1 and 7, so the cinema pairs with the fast food and with the vending
    // machine, the two shops placed on either side of it.
    ASSERT_TRUE(ComboTable::instance().read(parsed(R"({"6": "F,T,F,F,F,F,F,T"})"), problem));
    // The cinema is built before its partners here, so its counter has to be raised by their
    // arrival. Further down it is built between them and has to find both itself.
    Entity* cine = w.build("CineOP", 1, 3);
    Entity* left = w.build("FastFoodOP", 0, 0);
    Entity* right = w.build("VendingMachineOP", 4, 4);
    ASSERT_TRUE(cine && left && right);
    EXPECT_EQ(cine->get<EconomyComponent>().inCombo, 2);
    EXPECT_EQ(left->get<EconomyComponent>().inCombo, 1);
    EXPECT_EQ(right->get<EconomyComponent>().inCombo, 1);
    // The combos end when the sale is asked for, not when the shutter is down, so the neighbours
    // lose the bonus at once.
    ASSERT_TRUE(sellShop(*cine));
    EXPECT_EQ(left->get<EconomyComponent>().inCombo, 0);
    EXPECT_EQ(right->get<EconomyComponent>().inCombo, 0);
    // Built again between partners already standing: its right neighbour is
    // found past all three of its units.
    ASSERT_TRUE(finishSale(*cine));
    cine = w.build("CineOP", 1, 3);
    ASSERT_NE(cine, nullptr);
    EXPECT_EQ(cine->get<EconomyComponent>().inCombo, 2);
    EXPECT_EQ(right->get<EconomyComponent>().inCombo, 1);
}

TEST(Leases, PricesGrowWithTheShopsOfTheTypeAndRunningLeasesCountDown) {
    LeaseManager& m = LeaseManager::instance();
    m.baseCost[3] = 100;
    m.duration[3] = 3;
    m.resetLeases();
    struct Case {
        int shops, cost;
    };
    // Each shop of the type adds 5% of the base price, not compounded: 7 shops make 100 + 7 * 5 =
    // 135.
    for (const Case& c : {Case{0, 100}, Case{1, 105}, Case{3, 115}, Case{7, 135}, Case{10, 150}}) {
        std::array<int, kTypeRows> counts{};
        counts[3] = c.shops;
        m.newDay(counts);
        EXPECT_EQ(m.leases[3].cost, c.cost) << c.shops << " shops";
    }
    m.newDay({});
    // Choosing a lease only puts its price on the bill. commit() is what starts it with its full
    // duration of 3 days and takes it off the bill.
    m.toggle(3);
    EXPECT_EQ(m.totalCost(), 100);
    m.commit();
    EXPECT_EQ(m.leases[3].daysLeft, 3);
    EXPECT_EQ(m.totalCost(), 0) << "a running lease is not paid again";
    std::vector<int> days;
    // The fourth day finds the lease already at 0, and the days must stay there instead of going
    // below.
    for (int d = 0; d < 4; ++d) {
        m.newDay({});
        days.push_back(m.leases[3].daysLeft);
    }
    EXPECT_EQ(days, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_TRUE(m.isLeased(3)) << "expired, still chosen: offered again";
    EXPECT_EQ(m.totalCost(), 100);

    // Free: chosen at no cost; an already chosen lease is not made free.
    m.makeFree(4);
    EXPECT_TRUE(m.isLeased(4));
    EXPECT_EQ(m.leases[4].cost, 0);
    // Type 3 is still chosen from before, so it keeps its price of 100, whereas type 4 was not
    // chosen and became free.
    m.makeFree(3);
    EXPECT_EQ(m.leases[3].cost, 100);
    // The manager is a singleton, so the prices set by hand would otherwise still be there for the
    // next test.
    m.setDefaults();
    m.resetLeases();
    EXPECT_FALSE(m.isLeased(3));
}

TEST(Leases, CommitOpensLeasedShopsAndClosesTheRest) {
    ShopWorld w;
    LeaseManager& m = LeaseManager::instance();
    Entity* food = w.build("FastFoodOP", 0, 0);
    Entity* bar = w.build("BarOP", 1, 2);
    ASSERT_TRUE(food && bar);
    // The fast food is closed by hand so that commit() has something to open. The bar goes the
    // other way: its type is not chosen, so it loses its lease and is closed.
    food->get<EconomyComponent>().closed = true;
    m.toggle(1);
    m.commit();
    EXPECT_TRUE(food->get<EconomyComponent>().leased);
    EXPECT_FALSE(food->get<EconomyComponent>().closed);
    EXPECT_FALSE(bar->get<EconomyComponent>().leased);
    EXPECT_TRUE(bar->get<EconomyComponent>().closed);
    // The next day counts the shops standing.
    m.newDay();
    EXPECT_EQ(m.leases[1].cost, 84) << "80 and 5% for the one fast food standing";
    // Building a leased type makes a leased shop.
    Entity* second = w.build("FastFoodOP", 3, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->get<EconomyComponent>().leased);
    // A sold shop is no longer in any record for the lease manager to touch.
    ASSERT_TRUE(finishSale(*bar));
    w.frame();
    m.commit();
    EXPECT_EQ(countShopsByType()[5], 0);
}

TEST(Leases, ABadFileIsOneLineAndTheDefaultsStand) {
    ScratchFolder folder;
    LeaseManager& m = LeaseManager::instance();
    std::string full;
    for (int i = 0; i < kTypeRows; ++i)
        full += (i ? ", " : "") + std::string("\"Cost_") + std::to_string(i) + "\": " + std::to_string(10 * i) +
                ", \"Duration_" + std::to_string(i) + "\": 2";
    const std::string good = "{" + full + "}";
    // One fault anywhere refuses the whole table. The cases that change Cost_0 first cut off the
    // text up to the first comma, which is the old Cost_0, so that the key does not appear twice.
    const std::string bad[] = {"",
                               "[1]",
                               "{" + full + ", \"Cost_16\": 5}",
                               "{\"Cost_0\": 1}",
                               "{" + full.substr(full.find(',') + 1) + ", \"Cost_0\": -5}",
                               "{" + full.substr(full.find(',') + 1) + ", \"Cost_0\": \"5\"}",
                               "{" + full.substr(full.find(',') + 1) + ", \"Cost_0\": 2000000000}",
                               deepNesting()};
    for (const std::string& text : bad) {
        // The trace is cut short because the nested text is 10000 characters long.
        SCOPED_TRACE(text.substr(0, 40));
        std::filesystem::remove(folder.path() / "table.json");
        const std::string said = loadSaying(folder, text, [&m](const std::string& p) { m.loadLeases(p); });
        EXPECT_NE(said.find("table.json"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // Most of these tables give type 7 a price of 70, so 75 shows that no part of a refused
        // table was taken over.
        EXPECT_EQ(m.baseCost[7], 75) << "the designed price stands";
        EXPECT_EQ(m.leases[7].cost, 75);
    }
    const std::string said = loadSaying(folder, good, [&m](const std::string& p) { m.loadLeases(p); });
    EXPECT_EQ(said, "");
    // The good table gives each type ten times its number, so type 7 costs 70, and the running
    // lease offers take that price at once.
    EXPECT_EQ(m.baseCost[7], 70);
    EXPECT_EQ(m.leases[7].cost, 70);
    m.setDefaults();
    m.resetLeases();
}

TEST(Leases, AModsTableThatDoesNotReadGivesWayToTheGamesOwn) {
    ScratchFolder folder(ScratchFolder::BuiltData);
    Json::Value table;
    ASSERT_TRUE(json::parseFile("Data/GlobalGC/Lease.json", table));
    // The price of 33 is neither the default 75 nor the mod's -5, so the value read at the end
    // tells which of the three tables was used.
    table["Cost_7"] = 33;
    folder.write("Data/GlobalGC/Lease.json", json::write(table));
    table["Cost_7"] = -5;
    folder.write("mods/m/Data/GlobalGC/Lease.json", json::write(table));
    ASSERT_TRUE(mods::lay({{"m", (folder.path() / "mods/m").string(), {}, 0}}, ".").empty());
    LeaseManager& m = LeaseManager::instance();
    testing::internal::CaptureStdout();
    m.loadLeases();
    const std::string said = testing::internal::GetCapturedStdout();
    // The mods are taken off before the checks, so that a failed one does not leave them in force
    // for later tests.
    mods::clear();
    EXPECT_EQ(said,
              "mod \"m\": Data/GlobalGC/Lease.json: type 7 has a price outside 0 .. 1000000 or a duration outside "
              "0 .. 365 days; the game's own file stands\n");
    EXPECT_EQ(m.baseCost[7], 33) << "the game's own table, not the defaults";
    m.setDefaults();
    m.resetLeases();
}

TEST(Leases, TheShippedTableKeepsTheTutorialAffordable) {
    ScratchFolder folder(ScratchFolder::BuiltData);
    LeaseManager& m = LeaseManager::instance();
    testing::internal::CaptureStdout();
    m.loadLeases();
    ComboTable::instance().load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "both shipped tables read cleanly";
    EXPECT_LE(m.baseCost[7] + m.baseCost[1], 155) << "the vending machine and the fast food";
    EXPECT_LE(m.baseCost[1] + m.baseCost[2], 380);
    for (int t = 1; t <= kShopTypeCount; ++t) {
        EXPECT_GT(m.baseCost[t], 0) << t;
        EXPECT_GT(m.duration[t], 0) << t;
        bool partner = false;
        // A type may also be its own partner, since u runs over t as well.
        for (int u = 1; u <= kShopTypeCount; ++u) partner = partner || ComboTable::instance().pairs(t, u);
        EXPECT_TRUE(partner) << "type " << t << " pairs with some shop";
    }
    ComboTable::instance().clear();
    m.setDefaults();
    m.resetLeases();
}
