// The random incidents: the draw, the pick of a station, the kind flags
// through a day, and stations that cannot take an incident.

#include <gtest/gtest.h>

#include <set>

#include "core/Random.h"
#include "game/news/NoticeTexts.h"
#include "game/incidents/EventWorld.h"
#include "game/incidents/IncidentTable.h"
#include "game/incidents/Incidents.h"

namespace {
// The controller keeps the opposite flag: eventFree is true while no incident of that kind runs.
// The kind is used directly as an index, so it must lie from 0 to kEventKinds - 1.
bool running(LocalGameController& c, int kind) { return !c.eventFree[std::size_t(kind)]; }
}  // namespace

TEST(IncidentDraw, KindsAndDelaysCoverTheirRangesAndNothingElse) {
    // A fixed seed makes the 2000 draws the same on each run. With 31 possible delays an even draw
    // gives each about 65 hits, enough for the full range to turn up.
    seedRandom(17);
    std::set<int> kinds, delays;
    for (int i = 0; i < 2000; ++i) {
        const incidents::Draw d = incidents::drawNext();
        kinds.insert(d.kind);
        delays.insert(int(d.delay));
        // The set above stores the delay cut to an int, so 90.5 would pass there as 90; this line
        // insists on whole seconds.
        ASSERT_EQ(d.delay, double(int(d.delay)));
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(*delays.begin(), 90);
    EXPECT_EQ(*delays.rbegin(), 120);
    // The set is sorted and holds no duplicates, so a lowest of 90, a highest of 120 and 120 - 90
    // + 1 = 31 members together mean that no second is left out.
    EXPECT_EQ(delays.size(), 31u);
}

TEST(IncidentDraw, TheFirstComesTenSecondsIntoTheGameAndTheNextNinetyToAHundredAndTwentyLater) {
    EventWorld w;
    GlobalGC& gc = GlobalGC::instance();
    gc.lastRandomEvent = w.timer().gameTime;
    gc.nextRandomDelay = 10.0;
    const double start = w.timer().gameTime;
    double first = -1;
    // Twelve seconds of frames, two more than the delay. If the timer never fires, first stays at
    // -1 and the check below fails instead of the loop running on.
    for (int i = 0; i < 60 * 12 && first < 0; ++i) {
        w.frame();
        incidents::randomTimerStep(gc);
        // A step that fires moves lastRandomEvent to a new time, and that change is the sign
        // looked for here.
        if (gc.lastRandomEvent != start) first = gc.lastRandomEvent - start;
    }
    EXPECT_NEAR(first, 10.0, 1.0 / 30.0);
    EXPECT_GE(gc.nextRandomDelay, 90.0);
    EXPECT_LE(gc.nextRandomDelay, 120.0);
    // Not while the day has ended.
    gc.clock.dayEnd_ = true;
    const double last = gc.lastRandomEvent;
    // 500 seconds is far beyond the longest delay of 120, so only the ended day can keep the timer
    // from firing.
    w.timer().advance(500.0, false);
    incidents::randomTimerStep(gc);
    EXPECT_EQ(gc.lastRandomEvent, last);
}

// Each kind started in a station with an open shop: whether it still runs
// afterwards, the notice's card, and what it did; then midnight frees all.
TEST(Incidents, EachKindRunsUntilItsEndAndMidnightFreesEveryKind) {
    struct Case {
        int kind;
        bool stillRunning;
        const char* card;
    };
    const Case cases[] = {
        {0, true, "Train broke`down at`Fixture"},
        {1, true, "Maintenance`required at`Fixture"},
        {2, true, "Fire at `Fixture"},
        {3, true, "Power Trip`occured at`Fixture"},
        {4, true, "Ceo coming`to Fixture"},
        {5, false, "Upgrade of`train capacity`at Fixture"},
        {6, false, "Govt. grant`of $300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind gets a fresh world, because an incident still running would make the station
        // refuse the next one and older cards would upset the count of one.
        EventWorld w;
        w.station().stationName_ = "Fixture";
        Entity* shop = w.build("FastFoodOP", 0, 0);
        ASSERT_TRUE(shop);
        // Money and capacity are read after the shop is built, so a difference later on is the
        // incident's doing.
        const float money = w.money();
        const int capacity = w.station().trainCapacity_;
        ASSERT_TRUE(incidents::TriggerRandomEvent(c.kind));
        LocalGameController& lc = w.controller();
        EXPECT_EQ(running(lc, c.kind), c.stillRunning);
        ASSERT_EQ(GlobalGC::instance().eventLog.cardRequests.size(), 1u);
        EXPECT_EQ(GlobalGC::instance().eventLog.cardRequests.back().text, c.card);
        EXPECT_EQ(GlobalGC::instance().eventLog.cardRequests.back().scene, "Sce1");
        const EconomyComponent& economy = shop->get<EconomyComponent>();
        EXPECT_EQ(economy.closed, c.kind >= 1 && c.kind <= 3);
        EXPECT_EQ(w.station().breakdownPending_, c.kind == 0);
        EXPECT_EQ(w.station().trainCapacity_, capacity + (c.kind == 5 ? 1 : 0));
        EXPECT_EQ(w.money(), money + (c.kind == 6 ? 300.0f : 0.0f));
        const bool effect = c.kind != 4 && c.kind != 6;  // the visit's comes with the visitor
        // Kind 5 has an effect here although its flag is already free: the upgrade itself is over
        // at once, but its effect stays on the record.
        EXPECT_EQ(w.record().effects.size(), effect ? 1u : 0u);

        // Midnight must therefore clear more than the running kinds: for kind 5 no flag is left to
        // free, yet the effect has to go.
        lc.endOfDay();
        for (int k = 0; k < LocalGameController::kEventKinds; ++k) EXPECT_FALSE(running(lc, k)) << k;
        EXPECT_FALSE(economy.closed);
        EXPECT_TRUE(w.record().effects.empty());
        EXPECT_TRUE(lc.fire.burning.empty());
    }
}

TEST(Incidents, AStationBusyWithAnIncidentLosesTheDrawAndAnInactiveSceneIsNeverPicked) {
    EventWorld w;
    w.build("FastFoodOP", 0, 0);
    ASSERT_TRUE(incidents::TriggerRandomEvent(1));
    EXPECT_FALSE(incidents::TriggerRandomEvent(3));
    EXPECT_TRUE(w.controller().eventFree[3]);
    // The list is empty even though the maintenance is running, so the refused power trip has put
    // no shop on it.
    EXPECT_EQ(w.controller().shopsUnderRepair.size(), 0u);
    // The maintenance is ended first, so that the refusals below come from the inactive scene and
    // not from a busy station.
    w.controller().endOfDay();

    w.scene().active = false;
    EXPECT_FALSE(incidents::TriggerRandomEvent(6));
    std::string why;
    EXPECT_FALSE(incidents::triggerForAutomation(6, why));
    EXPECT_EQ(why, "no station in play");
}

TEST(Incidents, ShopIncidentsAtAStationWithoutOpenShopsAreOverAtOnceWithOneLine) {
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        EventWorld w;
        testing::internal::CaptureStdout();
        // The trigger still reports success: the station took the draw, and the incident then
        // ended for want of a shop. The free flag, the missing effect and the missing card show
        // that nothing was left behind.
        ASSERT_TRUE(incidents::TriggerRandomEvent(kind));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(w.controller().eventFree[std::size_t(kind)]);
        EXPECT_TRUE(w.record().effects.empty());
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find("without open shops"), std::string::npos) << out;
        EXPECT_TRUE(GlobalGC::instance().eventLog.cardRequests.empty());
    }
}

TEST(Incidents, APowerTripClosesOnlyTheShopsThatTakePassengersAndTheLastRepairFreesIt) {
    EventWorld w;
    Entity* food = w.build("FastFoodOP", 0, 0);
    Entity* vending = w.build("VendingMachineOP", 1, 1);
    Entity* cinema = w.build("CineOP", 3, 5);
    ASSERT_TRUE(food && vending && cinema);
    // Zero capacity is what marks a shop as taking no passengers, so the power trip should pass
    // this one by.
    vending->get<EconomyComponent>().capacity_ = 0;
    ASSERT_TRUE(incidents::TriggerRandomEvent(3));
    LocalGameController& lc = w.controller();
    // Two entries, the food shop and the cinema. The cinema covers three plots but counts once.
    EXPECT_EQ(lc.shopsUnderRepair.size(), 2u);
    EXPECT_FALSE(vending->get<EconomyComponent>().closed);
    EXPECT_TRUE(EventWorld::child(*food, "EconomyEvent"));
    EXPECT_FALSE(EventWorld::child(*vending, "EconomyEvent"));

    ASSERT_TRUE(EventWorld::press(*food, "EconomyEvent"));
    ASSERT_TRUE(EventWorld::press(*cinema, "EconomyEvent"));
    // Both repairs are ordered before any frame runs. The power trip must still be on after 14
    // seconds and be over by 17, when neither shop is left to repair.
    w.run(14.0);
    EXPECT_TRUE(running(lc, 3));
    w.run(3.0);
    EXPECT_FALSE(running(lc, 3));
    EXPECT_FALSE(food->get<EconomyComponent>().closed);
    EXPECT_FALSE(cinema->get<EconomyComponent>().closed);
    EXPECT_TRUE(w.record().effects.empty());
    // The kind is free: the next power trip may come.
    EXPECT_TRUE(incidents::TriggerRandomEvent(3));
}

TEST(Incidents, TheBreakdownEndsWithTheTrainsRepairAndTheUpgradesJoyWithTheNextDay) {
    EventWorld w;
    ASSERT_TRUE(incidents::TriggerRandomEvent(0));
    LocalGameController& lc = w.controller();
    ASSERT_TRUE(stationHooks().breakdownRepaired);
    // The hook is called by hand in place of a train's repair, which is how the station side tells
    // the incidents that the breakdown is over.
    stationHooks().breakdownRepaired(w.record());
    EXPECT_FALSE(running(lc, 0));
    EXPECT_TRUE(w.record().effects.empty());

    ASSERT_TRUE(incidents::TriggerRandomEvent(5));
    EXPECT_EQ(w.record().effects.size(), 1u);
    // A frame on the same day must leave the joy alone. Only when the day counter goes from 0 to 1
    // does the next frame take it off.
    w.frame();
    EXPECT_EQ(w.record().effects.size(), 1u);
    GlobalGC::instance().clock.dayCounter_ = 1;
    w.frame();
    EXPECT_TRUE(w.record().effects.empty());
}

TEST(Incidents, AnEffectTheRecordSpentIsNotRemovedTwiceAndAnotherEffectStays) {
    EventWorld w;
    w.build("FastFoodOP", 0, 0);
    ASSERT_TRUE(incidents::TriggerRandomEvent(1));
    LocalGameController& lc = w.controller();
    // The record dropped the spent effect; a fare effect came since.
    w.record().effects.clear();
    // The newcomer now stands where the maintenance's effect stood, at index 0. Freeing the kind
    // by position or by count would remove it, so freeKind has to find that its own effect is gone
    // and leave this one.
    w.record().effects.push_back({0.3f, false});
    lc.freeKind(1);
    ASSERT_EQ(w.record().effects.size(), 1u);
    EXPECT_FLOAT_EQ(w.record().effects.front().value, 0.3f);
}
