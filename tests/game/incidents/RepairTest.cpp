// Repairs of shops closed for maintenance: what the buttons charge, the
// timer, and that every repair ends with the shop open and its kind free.

#include <gtest/gtest.h>

#include "game/incidents/EventWorld.h"
#include "game/incidents/Incidents.h"
#include "game/incidents/RepairTimer.h"
#include "game/shop/ShutterBehaviour.h"
#include "graphics/FontComponent.h"

TEST(Repair, AMaintenanceRepairRunsFortySecondsAndOpensTheShopAndFreesTheKind) {
    EventWorld w;
    Entity* shop = w.build("FastFoodOP", 0, 0);
    ASSERT_TRUE(shop);
    ASSERT_TRUE(incidents::TriggerRandomEvent(1));
    LocalGameController& c = w.controller();
    Entity* button = EventWorld::child(*shop, "EconomyEvent");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->get<FontComponent>().records.front().text, "$7.50");
    w.frame();
    ASSERT_TRUE(shutterOf(*shop));
    EXPECT_TRUE(shutterOf(*shop)->down);

    const float before = w.money();
    ASSERT_TRUE(EventWorld::press(*shop, "EconomyEvent"));
    EXPECT_EQ(w.money(), before - 7.0f);
    w.run(39.0);
    EXPECT_TRUE(shop->get<EconomyComponent>().closed);
    w.run(2.5);
    EXPECT_FALSE(shop->get<EconomyComponent>().closed);
    EXPECT_FALSE(shutterOf(*shop)->down);
    EXPECT_FALSE(EventWorld::child(*shop, "EventTimer"));
    EXPECT_TRUE(c.eventFree[1]);
    EXPECT_TRUE(c.shopsUnderMaintenance.empty());
    EXPECT_TRUE(w.record().effects.empty());
    // The crew's bill at the end of the work.
    EXPECT_EQ(w.money(), before - 14.0f);
}

TEST(Repair, TheRepairButtonChargesNothingWhenThereIsNothingToRepair) {
    EventWorld w;
    Entity* shop = w.build("FastFoodOP", 0, 0);
    ASSERT_TRUE(incidents::TriggerRandomEvent(1));
    // The maintenance ended another way; the button is still there.
    w.controller().shopsUnderMaintenance.clear();
    w.controller().freeKind(1);
    const float before = w.money();
    ASSERT_TRUE(EventWorld::press(*shop, "EconomyEvent"));
    EXPECT_EQ(w.money(), before);
    EXPECT_FALSE(EventWorld::child(*shop, "EventTimer"));
}

TEST(Repair, SpeedingUpFinishesAtOnceForAFifthAndAnEmptyPurseStillOpensTheShop) {
    EventWorld w;
    Entity* shop = w.build("FastFoodOP", 0, 0);
    ASSERT_TRUE(incidents::TriggerRandomEvent(1));
    ASSERT_TRUE(EventWorld::press(*shop, "EconomyEvent"));
    // Too poor to hurry the crew: nothing changes.
    w.money() = 10.0f;
    Button sellButton(*shop);
    sellButton.setAction("SpeedUpRepair", "");
    ASSERT_TRUE(EventWorld::runButtonAction(sellButton));
    EXPECT_TRUE(shop->get<EconomyComponent>().closed);
    EXPECT_EQ(w.money(), 10.0f);
    // Enough for the hurry (15) but not for the bill after it (7): the
    // repair paid for stands, and the shop opens.
    w.money() = 20.0f;
    ASSERT_TRUE(EventWorld::runButtonAction(sellButton));
    EXPECT_EQ(w.money(), 5.0f);
    EXPECT_FALSE(shop->get<EconomyComponent>().closed);
    EXPECT_TRUE(w.controller().eventFree[1]);
}

TEST(Repair, AShopAlreadyClosedIsLeftOutOfTheIncidentAndStaysClosed) {
    EventWorld w;
    Entity* open = w.build("FastFoodOP", 0, 0);
    Entity* lapsed = w.build("VendingMachineOP", 1, 1);
    lapsed->get<EconomyComponent>().closed = true;  // its lease ran out
    ASSERT_TRUE(incidents::TriggerRandomEvent(3));
    EXPECT_EQ(w.controller().shopsUnderRepair.size(), 1u);
    w.controller().endOfDay();
    EXPECT_FALSE(open->get<EconomyComponent>().closed);
    EXPECT_TRUE(lapsed->get<EconomyComponent>().closed);
}
