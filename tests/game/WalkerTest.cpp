/*
 * Follows passengers through their state machine: travelling by a planned route, queueing,
 * boarding, shopping, wandering when the platform is full, and showing emotes. Most tests quiet
 * the station and place passengers by hand; the first lets the station spawn for a minute and
 * checks its totals. FixtureShops stands behind the shop hooks, so that a test can fill or close a
 * shop and count its sales. Loops that wait for a state have a frame limit where the wait could
 * otherwise go on for good.
 */
#include <gtest/gtest.h>

#include "game/StationWorld.h"
#include "game/station/Navigation.h"
#include "level/Levels.h"

namespace {
// A shop for the tests: its counters live here, keyed by entity id.
struct FixtureShops {
    struct Shop {
        bool closed = false;
        int users = 0;
        int capacity = 2;
        int sales = 0;
    };
    // A map keeps its elements in place as it grows, so the references that open() returned
    // earlier stay valid when more shops are added.
    std::map<int32_t, Shop> shops;
    // The hooks keep this object's address, so it must not be copied or moved. It has to be made
    // after the StationWorld, whose constructor clears the hooks and whose destructor clears them
    // again.
    FixtureShops() {
        ShopHooks& h = shopHooks();
        h.closed = [this](Entity& e) { return shops[e.info().handle.id].closed; };
        // The int& return type is needed: a lambda without it would return a copy, and taking or
        // giving back a place would not reach the counter.
        h.users = [this](Entity& e) -> int& { return shops[e.info().handle.id].users; };
        h.capacity = [this](Entity& e) { return shops[e.info().handle.id].capacity; };
        h.sale = [this](Entity& e) {
            ++shops[e.info().handle.id].sales;
            return 5;
        };
        h.moneyPerEntry = [](Entity&) { return 4.0; };
    }
    // A shop of `type` at (x, y), entered in the record.
    Shop& open(StationWorld& w, int type, float x, float y, EntityHandle* handle = nullptr) {
        Entity& e = w.make("Shop", x, y);
        w.record().shops.emplace(type, e.info().handle);
        if (handle) *handle = e.info().handle;
        return shops[e.info().handle.id];
    }
};

}  // namespace

TEST(Walker, PassengersClimbTheStairsQueueBoardAndPay) {
    StationWorld w;
    w.station().trainInterval_ = 15.0f;
    w.station().resetSpawnTimer(StationBehaviour::Spawn::Train);
    int maxOnPlatform = 0, maxAboard = 0, spawned = 0, feedback = 0;
    bool sawStranded = false;
    for (int i = 0; i < 60 * 60; ++i) {
        w.frame();
        maxOnPlatform = std::max(maxOnPlatform, w.station().platformCount_);
        maxAboard = std::max(maxAboard, w.station().trainCurr_);
        sawStranded = sawStranded || w.record().strandedCount > 0;
        feedback = std::max(feedback, int(w.all("MoneyFeedback").size()));
        spawned = std::max(spawned, w.record().population);
    }
    EXPECT_GT(w.money(), 1000) << "trains collected fares";
    // The fare is 2, so the earnings are even and half of them is the number of riders.
    EXPECT_EQ((w.money() - 1000) % 2, 0);
    EXPECT_GT(feedback, 0);
    EXPECT_LE(maxOnPlatform, w.station().trainCapacity_) << "the platform never holds more than its places";
    EXPECT_EQ(maxAboard, w.station().trainCapacity_) << "a train fills up to its places and no further";
    EXPECT_GE(w.station().platformCount_, 0);
    EXPECT_TRUE(sawStranded) << "a full platform leaves passengers wandering";
    const int riders = (w.money() - 1000) / 2;
    // A boarding passenger's entity goes, but it stays in the population until the train collects:
    // 4 walking and 2 aboard make 6.
    EXPECT_EQ(w.record().population, int(w.all("Player").size()) + w.station().trainCurr_)
        << "population counts the passengers here and those not yet collected; " << riders << " rode away";
}

TEST(Walker, NoStairsOnTheFloorMeansPauseAndTryAgainWithoutTakingAPlace) {
    StationWorld w;
    w.quiet();
    // Nothing on this floor leads up: the route fails, the station is let go
    // without changing its platform count, and the passenger pauses.
    WalkerAI& a = w.passenger(0, 30);
    for (int i = 0; i < 30; ++i) w.frame();
    EXPECT_EQ(w.station().platformCount_, 0);
    // The pause ends and the passenger tries again, so either state may be met at this frame.
    EXPECT_TRUE(a.machine.id() == WalkerAI::Pause || a.machine.id() == WalkerAI::Travel);
    w.run(3.0);
    EXPECT_EQ(w.station().platformCount_, 0);
}

TEST(Walker, ARouteMadeStaleByNewStairsIsDroppedAndPlannedAgain) {
    StationWorld w;
    w.quiet();
    w.frame();
    WalkerAI& a = w.passenger(-60, -19);
    for (int i = 0; i < 5 && a.machine.id() != WalkerAI::Travel; ++i) w.frame();
    while (a.machine.id() == WalkerAI::Travel && a.pathIndex == 0) w.frame();
    ASSERT_EQ(a.machine.id(), WalkerAI::Travel);
    ASSERT_NE(a.path, nullptr);
    // The version of the floors this route was planned on; new stairs raise the version in the
    // record, which makes the route stale.
    const int planned = a.pathVersion;
    // A second flight far to the left: the floors changed.
    w.make("Stairs", -50.0f, -14.5f);
    bool paused = false;
    for (int i = 0; i < 60 * 20 && !paused; ++i) {
        w.frame();
        paused = a.machine.id() == WalkerAI::Pause;
    }
    EXPECT_TRUE(paused) << "the passenger let its destination go";
    for (int i = 0; i < 120 && a.machine.id() != WalkerAI::Travel; ++i) w.frame();
    EXPECT_EQ(a.machine.id(), WalkerAI::Travel);
    EXPECT_GT(a.pathVersion, planned) << "planned anew on the new floors";
    // Equal versions show that the route belongs to the present graph before its length is judged.
    ASSERT_EQ(a.pathVersion, w.record().navigation.version);
    ASSERT_NE(a.path, nullptr);
    EXPECT_EQ(a.path->size(), 2u) << "a route of the new graph, up one flight";
}

TEST(Walker, ShopsOfThePreferredTypesAreChosenWhileTheyHaveRoom) {
    StationWorld w;
    w.quiet();
    FixtureShops fs;
    FixtureShops::Shop& full = fs.open(w, 1, 10, -19);
    // The default capacity is 2, so this shop has no room left.
    full.users = 2;
    FixtureShops::Shop& closed = fs.open(w, 11, 10, -19);
    closed.closed = true;
    FixtureShops::Shop& open = fs.open(w, 3, 10, -19);
    WalkerAI& a = w.passenger(0, -19, 0);  // kind 0 prefers 1, 11, 3, ...
    EXPECT_TRUE(findShop(a));
    EXPECT_EQ(a.destination.shopType, 3);
    // findShop takes the place itself, before the passenger has walked there; the full shop's
    // count stays as it was.
    EXPECT_EQ(open.users, 1);
    EXPECT_EQ(full.users, 2);
    WalkerAI& ceo = w.passenger(0, -19, 7);
    EXPECT_FALSE(findShop(ceo)) << "kinds 6 and 7 never shop";
    WalkerAI& santa = w.passenger(0, -19, 8);
    fs.open(w, 12, 10, -19);
    EXPECT_TRUE(findShop(santa));
}

TEST(Walker, AVisitSellsOnceAndAShopClosedAtTheEndSellsNothing) {
    for (bool closeAtEnd : {false, true}) {
        StationWorld w;
        w.quiet();
        w.frame();
        FixtureShops fs;
        // On the entry floor, just above the passenger: no route needed.
        FixtureShops::Shop& shop = fs.open(w, 1, 5, -17);
        WalkerAI& a = w.passenger(0, -19, 0);
        for (int i = 0; i < 600 && a.machine.id() != WalkerAI::Shop; ++i) w.frame();
        ASSERT_EQ(a.machine.id(), WalkerAI::Shop);
        EXPECT_EQ(shop.users, 1);
        // Step 2 is the stay itself. It is still running after 2.9 s and over by 3.4 s, so the
        // shop closes just before the sale would be made.
        for (int i = 0; i < 600 && a.step < 2; ++i) w.frame();
        w.run(2.9);
        if (closeAtEnd) shop.closed = true;
        w.run(0.5);
        // Exactly 0 matters here: giving the place back twice would leave -1.
        EXPECT_EQ(shop.users, 0) << "the place is given back once";
        EXPECT_EQ(shop.sales, closeAtEnd ? 0 : 1);
        EXPECT_EQ(w.record().effects.size(), closeAtEnd ? 0u : 1u);
        EXPECT_NE(a.machine.id(), WalkerAI::Shop);
    }
}

TEST(Walker, AFullPlatformStrandsThePassengerWhoShowsAnAngryBubbleOnce) {
    StationWorld w;
    w.quiet();
    // The platform is filled by count alone, with no other passengers in the scene.
    w.station().platformCount_ = w.station().trainCapacity_;
    WalkerAI& a = w.passenger(-5, -11, 0);  // just below the platform: no route needed
    bool wandered = false;
    for (int i = 0; i < 300 && !wandered; ++i) {
        w.frame();
        wandered = a.machine.id() == WalkerAI::Wander;
    }
    ASSERT_TRUE(wandered);
    EXPECT_EQ(w.record().strandedCount, 1u);
    for (int i = 0; i < 600 && w.all("EmoteBase").empty(); ++i) w.frame();
    EXPECT_EQ(w.all("EmoteBase").size(), 1u);
    EXPECT_EQ(emoteLimits({"LS", "Sce1"}).shown[1], 1);
    // Once the platform has room the wanderer sets off again, and its entry among the stranded
    // must go with it.
    w.station().platformCount_ = 0;
    for (int i = 0; i < 600 && a.machine.id() == WalkerAI::Wander; ++i) w.frame();
    EXPECT_EQ(w.record().strandedCount, 0u);
}

TEST(Walker, EmotesStopAtTheScenesLimit) {
    StationWorld w;
    w.quiet();
    int shown = 0;
    // No frame runs between the calls, so no bubble can time out: of the 30 requests 25 are
    // granted and the last 5 refused.
    for (int i = 0; i < 30; ++i) shown += showEmote(0, w.passenger(float(i), -19)) ? 1 : 0;
    EXPECT_EQ(shown, 25);
    EXPECT_EQ(emoteLimits({"LS", "Sce1"}).shown[0], 25);
    EXPECT_TRUE(showEmote(2, w.passenger(0, -19))) << "each emote has its own limit";
    // Bubbles time out and give their places back.
    w.run(2.5);
    EXPECT_EQ(emoteLimits({"LS", "Sce1"}).shown[0], 0);
    EXPECT_TRUE(w.all("EmoteBase").empty());
}

TEST(Walker, APassengerRemovedBeforeItsBubbleLeavesTheBubbleNoOwner) {
    StationWorld w;
    w.quiet();
    WalkerAI& a = w.passenger(0, -19);
    ASSERT_TRUE(showEmote(0, a));
    Entity& bubble = *w.all("EmoteBase").at(0);
    EmoteBehaviour& e = bubble.get<ScriptComponent>().GetScript<EmoteBehaviour>();
    // Clearing the entity directly, not through the scene's destroy queue, leaves the bubble alive
    // with its owner already gone.
    a.owner().clear(false);  // the passenger goes first, as at teardown
    EXPECT_FALSE(alive(e.ownerHandle));
    w.frame();  // the bubble neither follows nor writes to what was its owner
    w.frame();
    EXPECT_TRUE(w.all("EmoteBase").empty());
}

TEST(Walker, APassengerNeverStartedDoesNotStepNorStopItsMotion) {
    StationWorld w;
    w.quiet();
    Entity& santa = w.make("Player", 0, 10);
    Transform& t = santa.get<Transform>();
    t.vel = {-1, 0, 0, 0};
    t.speed = 10;
    w.run(0.5);
    // make() only initialises the entity; it is passenger() that also starts the machine.
    EXPECT_FALSE(santa.get<WalkerAI>().machine.started());
    EXPECT_EQ(santa.get<WalkerAI>().kind, 9);
    // Speed 10 for 0.5 s along x = -1 carries it about 5 units to the left.
    EXPECT_LT(t.trans.x, -4.0f) << "it keeps falling by its velocity";
}

TEST(Walker, APlayerArchetypeWithoutAWalkerIsRemovedWithOneLine) {
    StationWorld w;
    w.quiet();
    // The archetype itself loses its walker, so each passenger the station spawns from it lacks
    // one.
    ObjectFactory::instance().archetypes["Player"].entity->remove<WalkerAI>();
    w.station().spawnPassenger();
    w.station().spawnPassenger();
    w.frame();
    EXPECT_TRUE(w.all("Player").empty());
    // A passenger that cannot walk must not stay in the count, or the population would never come
    // back to 0.
    EXPECT_EQ(w.record().population, 0);
}
