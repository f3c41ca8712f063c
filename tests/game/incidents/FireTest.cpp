// Fires along a row of plots: which neighbours catch, the spreading every
// ten seconds over the stairs, the paid repair and the last fire out.

#include <gtest/gtest.h>

#include "game/incidents/EventWorld.h"
#include "game/incidents/FireManager.h"
#include "game/incidents/Incidents.h"
#include "game/incidents/RepairTimer.h"

namespace {
// The entries now burning, in row order.
std::vector<int> burningEntries(EventWorld& w) {
    std::vector<int> out;
    for (int i = 0; i < w.row().plotCount(); ++i)
        if (Entity* p = w.row().plot(i); p && w.controller().fire.isBurning(*p)) out.push_back(i);
    return out;
}
}  // namespace

// Row: 0 empty, 1 empty, 2 stairs, 3 .. 6 empty; a bar (two units) over 4 and 5.
TEST(FireNeighbours, TheNearestPlotsEachSideLeapTheStairsAndStopAtTheEnds) {
    EventWorld w;
    ASSERT_TRUE(w.build("BarOP", 4, 5));
    struct Case {
        int index, width, left, right;
    };
    const Case cases[] = {
        {0, 1, -1, 1},  // the left end
        {1, 1, 0, 3},   // the stairs to its right are leapt
        {3, 1, 1, 4},   // and to its left
        {4, 2, 3, 6},   // a wide shop reaches past its own width
        {6, 1, 4, -1},  // the right end; the bar stands at its first entry
    };
    for (const Case& c : cases) {
        const FireNeighbours n = fireNeighbours(w.row(), c.index, c.width);
        EXPECT_EQ(n.left, c.left) << c.index;
        EXPECT_EQ(n.right, c.right) << c.index;
    }
}

TEST(Fire, AnUnattendedFireTakesItsNeighboursEveryTenSecondsOverTheStairs) {
    EventWorld w;
    Entity* shop = w.build("FastFoodOP", 1, 1);
    ASSERT_TRUE(shop);
    ASSERT_TRUE(incidents::TriggerRandomEvent(2));
    LocalGameController& c = w.controller();
    EXPECT_EQ(burningEntries(w), (std::vector<int>{1}));
    EXPECT_TRUE(shop->get<EconomyComponent>().closed);
    EXPECT_TRUE(EventWorld::child(*shop, "FireEvent"));
    EXPECT_TRUE(EventWorld::child(*shop, "FireAnimEvent"));
    // A burning plot cannot be built on.
    EXPECT_FALSE(w.build("VendingMachineOP", 1, 1));

    w.run(9.5);
    EXPECT_EQ(burningEntries(w), (std::vector<int>{1}));
    w.run(1.0);
    EXPECT_EQ(burningEntries(w), (std::vector<int>{0, 1, 3}));
    // Catching again leaves a fire's own clock as it was.
    const double started = c.fire.stateOf(w.plot(3))->start;
    fire::StartFire(c, w.plot(3));
    EXPECT_EQ(c.fire.stateOf(w.plot(3))->start, started);
    w.run(10.0);
    EXPECT_EQ(burningEntries(w), (std::vector<int>{0, 1, 3, 4}));
    // The stairs never burn.
    EXPECT_FALSE(c.fire.isBurning(w.plot(2)));
}

TEST(Fire, TooLittleMoneyLeavesItSpreadingAndThePaidRepairPutsEachOutAfterFiveSeconds) {
    EventWorld w;
    Entity* shop = w.build("FastFoodOP", 0, 0);
    ASSERT_TRUE(shop);
    ASSERT_TRUE(incidents::TriggerRandomEvent(2));
    LocalGameController& c = w.controller();
    w.run(10.5);
    ASSERT_EQ(burningEntries(w), (std::vector<int>{0, 1}));

    w.money() = 7.0f;  // the repair costs 7.5
    EXPECT_TRUE(EventWorld::press(*shop, "FireEvent"));
    EXPECT_TRUE(c.fire.stateOf(*shop)->spreading);
    EXPECT_EQ(w.money(), 7.0f);

    w.money() = 100.0f;
    EXPECT_TRUE(EventWorld::press(*shop, "FireEvent"));
    EXPECT_FALSE(c.fire.stateOf(*shop)->spreading);
    EXPECT_EQ(w.money(), 93.0f);
    EXPECT_TRUE(EventWorld::child(*shop, "EventTimer"));
    // The empty plot's fire costs 2.
    EXPECT_TRUE(EventWorld::press(w.plot(1), "FireEvent"));
    EXPECT_EQ(w.money(), 91.0f);
    w.run(4.5);
    EXPECT_EQ(burningEntries(w), (std::vector<int>{0, 1}));
    w.run(1.5);
    EXPECT_TRUE(burningEntries(w).empty());
    EXPECT_FALSE(shop->get<EconomyComponent>().closed);
    for (const char* group : {"FireEvent", "FireAnimEvent", "EventTimer"})
        EXPECT_FALSE(EventWorld::child(*shop, group)) << group;
    EXPECT_TRUE(c.eventFree[2]);
    EXPECT_TRUE(w.record().effects.empty());
    EXPECT_TRUE(c.fire.affected.empty());
}

TEST(Fire, ThePlotsTimerCountsWholeSecondsOnItsText) {
    EventWorld w;
    Entity* shop = w.build("FastFoodOP", 0, 0);
    ASSERT_TRUE(incidents::TriggerRandomEvent(2));
    ASSERT_TRUE(EventWorld::press(*shop, "FireEvent"));
    Entity* badge = EventWorld::child(*shop, "EventTimer");
    ASSERT_TRUE(badge && badge->has<EventTimerBehaviour>());
    auto text = [&] { return badge->get<FontComponent>().records.front().text; };
    EXPECT_EQ(text(), "5");
    w.run(1.1);
    EXPECT_EQ(text(), "4");
    w.run(1.0);
    EXPECT_EQ(text(), "3");
}
