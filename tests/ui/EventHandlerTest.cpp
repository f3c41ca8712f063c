// The interface events' subscribers, and what a placement carries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/EventHandler.h"
#include "ui/UiFixture.h"

// Publishes made-up interface events through the shared handlers and watches what arrives. The
// subscribers are static functions of a local class, which cannot reach the test's own variables,
// so they write to a static list. The handler instance outlives a test, so both tests clear it at
// the start and again at the end.
TEST(EventHandlerTest, SubscribersRunInOrderAndMayLeaveWhileCalled) {
    static std::vector<std::string> calls;
    struct Subscribers {
        static void first(ButtonEvent e) { calls.push_back("first " + e.data); }
        static void once(ButtonEvent e) {
            calls.push_back("once " + e.data);
            EventHandler<ButtonEvent>::instance().unsubscribe(&once);
        }
        static void late(ButtonEvent) { calls.push_back("late"); }
        static void adds(ButtonEvent) { EventHandler<ButtonEvent>::instance().subscribe(&late); }
    };
    auto& h = EventHandler<ButtonEvent>::instance();
    h.clear();
    calls.clear();
    h.subscribe(&Subscribers::first);
    h.subscribe(&Subscribers::once);
    h.subscribe(nullptr);
    h.publish({"ChangeScene", "Sce1"});
    EXPECT_EQ(calls, (std::vector<std::string>{"first Sce1", "once Sce1"}));
    // Three were subscribed: the null one is dropped, while once has left but still counts, giving
    // 2.
    EXPECT_EQ(h.size(), 2u) << "the empty one went; a self-unsubscriber goes at a later publish";
    h.publish({"ChangeScene", "Sce2"});
    EXPECT_EQ(h.size(), 1u);
    h.subscribe(&Subscribers::adds);
    calls.clear();
    h.publish({"ChangeScene", "Sce3"});
    // adds subscribed late during this walk, so late is first called for Sce4.
    EXPECT_EQ(calls, (std::vector<std::string>{"first Sce3"})) << "one added during the walk waits";
    h.unsubscribe(&Subscribers::first);
    h.publish({"ChangeScene", "Sce4"});
    EXPECT_EQ(calls, (std::vector<std::string>{"first Sce3", "late"}));
    h.clear();
}

TEST(EventHandlerTest, APlacedShopCarriesItsSpanAndItsRow) {
    UiWorld w;
    Entity& row = w.make("Row", 0, 0, 10, 1);
    static BuiltEvent heard;
    auto& h = EventHandler<BuiltEvent>::instance();
    h.clear();
    // The unary plus turns the captureless lambda into a plain function pointer.
    h.subscribe(+[](BuiltEvent e) { heard = e; });
    h.publish({1, row.info().handle, 3});
    EXPECT_EQ(heard.first, 1);
    EXPECT_EQ(heard.last, 3);
    EXPECT_TRUE(alive(heard.row));
    EXPECT_EQ(heard.row.entity, &row);
    h.clear();
}
