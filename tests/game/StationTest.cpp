/*
 * Checks how a station creates passengers, trains and vehicles, how its record updates happiness
 * and navigation, how stairs enter and leave that record, and what the fare and capacity buttons
 * allow. Pure rules are called directly with tables of cases; the rest runs in a StationWorld,
 * whose frames drive the timers and the upkeep. Several tests replace the global station hooks to
 * choose the hour's rates or to end the day.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/StationWorld.h"
#include "game/station/Navigation.h"
#include "game/station/StairsBehaviour.h"
#include "graphics/GraphicsClass.h"
#include "level/Hierarchy.h"
#include "ui/Button.h"

TEST(StationSpawn, WeightDrawTakesTheFirstKindBelowTheRunningSum) {
    struct Case {
        std::array<int, 6> weights;
        int draw;
        int kind;
    };
    // The running sums of 1, 0, 2 are 1, 1, 3. A draw of 0 is below the first and gives kind 0; a
    // draw of 1 is first below the 3 and gives kind 2. A weight of 0 leaves the sum unchanged, so
    // that kind cannot be picked.
    const Case cases[] = {
        {{1, 0, 2, 0, 0, 0}, 0, 0},  {{1, 0, 2, 0, 0, 0}, 1, 2},
        {{1, 0, 2, 0, 0, 0}, 2, 2},  {{1, 0, 2, 0, 0, 0}, 3, -1},  // a draw equal to the sum matches no kind
        {{0, 0, 0, 0, 0, 0}, 0, -1},                               // all weights zero: never a passenger
        {{0, 0, 0, 0, 0, 4}, 3, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(passengerKindFor(c.weights, c.draw), c.kind) << c.draw;
}

TEST(StationSpawn, IntervalsFollowTheHourTheWeekDayAndTheFestival) {
    ScratchFolder folder;
    LevelWorld world("LS");
    Entity e;
    StationBehaviour& s = e.add<StationBehaviour>();
    s.humanInterval_ = 2.0f;
    s.trainInterval_ = 10.0f;
    s.vehicleInterval_ = 5.0f;
    using K = StationBehaviour::Spawn;
    SpawnRates r;
    struct Case {
        K kind;
        float mod;
        int day;
        bool christmas;
        float jitter;
        double expected;
    };
    // The interval is base / mod / weekday factor * (1 + jitter), as in 2 / 2 * 1.1 = 1.1. The
    // weekday does not touch trains: 10 / 2 = 5 on Sunday too. Christmas halves the vehicles' 5 to
    // 2.5. A mod of 0 yields 0, which means no spawning, instead of a division by zero.
    const Case cases[] = {
        {K::Passenger, 1, 0, false, 0.0f, 2.0},       {K::Passenger, 1, 2, false, 0.0f, 2.0},
        {K::Passenger, 1, 3, false, 0.0f, 2.0 / 1.1},  // from Thursday 10 % denser
        {K::Passenger, 1, 6, false, 0.0f, 2.0 / 1.2},  // Sunday 20 %
        {K::Passenger, 2, 0, false, 0.1f, 1.0 * 1.1}, {K::Passenger, 2, 0, false, -0.2f, 1.0 * 0.8},
        {K::Passenger, 0, 0, false, 0.0f, 0.0},  // no passengers this hour
        {K::Train, 2, 6, false, 0.0f, 5.0},           {K::Train, 0, 0, false, 0.0f, 0.0},
        {K::Vehicle, 1, 0, false, 0.0f, 5.0},         {K::Vehicle, 1, 0, true, 0.0f, 2.5},
        {K::Vehicle, 0, 0, true, 0.0f, 0.0},
    };
    for (const Case& c : cases) {
        r.humanMod = r.trainMod = r.vehicleMod = c.mod;
        EXPECT_NEAR(spawnInterval(s, c.kind, r, c.day, c.christmas, c.jitter), c.expected, 1e-5)
            << int(c.kind) << " mod " << c.mod << " day " << c.day;
        EXPECT_FALSE(std::isnan(spawnInterval(s, c.kind, r, c.day, c.christmas, c.jitter)));
    }
}

TEST(StationSpawn, AnHourWithoutPassengersSpawnsNoneAndTheNextHourSpawnsAgain) {
    StationWorld w;
    SpawnRates rates;
    rates.humanMod = 0.0f;
    // The hook captures rates by reference, so the later change of humanMod takes effect without
    // setting the hook again.
    stationHooks().currentHour = [&] { return rates; };
    w.station().resetSpawnTimer(StationBehaviour::Spawn::Passenger);
    w.run(3.0);
    EXPECT_TRUE(w.all("Player").empty());
    rates.humanMod = 1.0f;
    w.run(3.0);
    EXPECT_FALSE(w.all("Player").empty()) << "the timer is tried again once the rate returns";
}

TEST(StationSpawn, AllWeightsZeroCreateNoPassengerButTheTimerRestarts) {
    StationWorld w;
    SpawnRates rates;
    rates.weights = {0, 0, 0, 0, 0, 0};
    stationHooks().currentHour = [&] { return rates; };
    // This is the passengers' timer; a later start shows that a draw without a result still uses
    // up its turn.
    const double before = w.station().timers[0].start;
    w.run(3.0);
    EXPECT_TRUE(w.all("Player").empty());
    EXPECT_GT(w.station().timers[0].start, before);
    EXPECT_EQ(w.record().population, 0);
}

TEST(StationSpawn, PassengersEnterAtEitherEdgeBelowTheStationAndCount) {
    StationWorld w;
    w.run(12.0);
    std::vector<Entity*> players = w.all("Player");
    ASSERT_GE(players.size(), 5u);
    EXPECT_EQ(w.record().population, int(players.size()) - 0) << "no train has collected yet";
    bool left = false, right = false;
    for (Entity* p : players) {
        WalkerAI& a = p->get<WalkerAI>();
        EXPECT_TRUE(a.machine.started());
        EXPECT_GE(a.kind, 0);
        EXPECT_LE(a.kind, 5);
        EXPECT_GE(p->get<Transform>().speed, 5.0f);
        EXPECT_LT(p->get<Transform>().speed, 10.0f);
    }
    // Newly spawned ones are still at an edge.
    for (int i = 0; i < 200 && !(left && right); ++i) {
        // The side differs from spawn to spawn, so the loop goes on until both were seen, 200
        // tries at most. No frame runs in between, so the newest passenger still stands just
        // outside the view, at the half width plus its own scale.
        w.station().spawnPassenger();
        Entity* p = w.all("Player").back();
        const Vec4& t = p->get<Transform>().trans;
        if (w.record().population == 0) continue;
        EXPECT_FLOAT_EQ(std::fabs(t.x), GraphicsClass::kHalfWidth + p->get<Transform>().sca.x);
        EXPECT_FLOAT_EQ(t.y, -19.0f);
        left = left || t.x < 0;
        right = right || t.x > 0;
    }
    EXPECT_TRUE(left && right);
}

TEST(StationSpawn, OneTrainOnTheLineAtATime) {
    StationWorld w;
    w.quiet();
    w.station().spawnTrain();
    ASSERT_EQ(w.all("Train").size(), 1u);
    EXPECT_TRUE(alive(w.station().currentTrain_));
    const double restarted = w.station().timers[1].start;
    // Game time has to pass, or the restarted timer could not show a later start.
    w.run(0.1);
    w.station().spawnTrain();
    EXPECT_EQ(w.all("Train").size(), 1u);
    EXPECT_GT(w.station().timers[1].start, restarted) << "the train timer restarts all the same";
    // With the handle emptied no train is on the line any more, so trainAllowed_ alone holds the
    // next one back.
    w.station().trainAllowed_ = false;
    w.station().currentTrain_ = EntityHandle();
    w.station().spawnTrain();
    EXPECT_EQ(w.all("Train").size(), 1u);
}

TEST(StationSpawn, ReadWriteAndCopyKeepTheConfiguredFields) {
    ScratchFolder folder;
    LevelWorld world("LS");
    Entity a, b;
    StationBehaviour& s = a.add<StationBehaviour>();
    Json::Value in;
    ASSERT_TRUE(json::parseText(R"({"moneyPerCus_": 3, "trainCapacity_": "7", "stationName_": "Eastmere",
        "humanInterval_": 0.5, "trainIN_": 1})",
                                in));
    // The input has no baseFare_: it follows moneyPerCus_. A value of the wrong JSON type leaves
    // its field as it was, so the capacity remains 5.
    s.read(in);
    EXPECT_EQ(s.moneyPerCus_, 3);
    EXPECT_EQ(s.baseFare_, 3);
    EXPECT_EQ(s.trainCapacity_, 5) << "a string is not an integer";
    EXPECT_FALSE(s.trainIN_) << "a number is not a boolean";
    EXPECT_EQ(s.stationName_, "Eastmere");
    s.platformCount_ = 4;
    StationBehaviour& c = b.add<StationBehaviour>();
    s.copyTo(c);
    EXPECT_EQ(c.baseFare_, 3);
    EXPECT_EQ(c.platformCount_, 0);
    Json::Value out;
    c.write(out);
    EXPECT_EQ(out.size(), 9u);
    EXPECT_EQ(out["humanInterval_"].asFloat(), 0.5f);
}

TEST(StationRecordUpkeep, StrandedPenalty) {
    // Up to 2 stranded cost nothing, 3 and 30 cost 0.002 a head, and from 31 the penalty jumps to
    // 0.6. That takes the starting 0.5 below zero in one second, hence the clamp to 0.02.
    const std::pair<unsigned, float> cases[] = {{0, 0.0f}, {2, 0.0f}, {3, -0.006f}, {30, -0.06f}, {31, -0.6f}};
    for (auto [n, p] : cases) EXPECT_FLOAT_EQ(strandedPenalty(n), p) << n;
    StationRecord r;
    // A new record starts dirty; clearing the flag keeps the update from rebuilding the
    // navigation.
    r.navigation.dirty = false;
    r.strandedCount = 31;
    updateStationRecord(r, 1.0);
    EXPECT_FLOAT_EQ(r.happiness, 0.02f) << "clamped from below";
    r.strandedCount = 0;
    r.effects.push_back({5.0f, true});
    updateStationRecord(r, 1.0);
    EXPECT_FLOAT_EQ(r.happiness, 1.0f) << "clamped from above";
}

TEST(StationRecordUpkeep, EffectsDecayAreSpentAndPermanentOnesStay) {
    StationRecord r;
    r.navigation.dirty = false;
    r.happiness = 0.5f;
    r.effects.push_back({0.1f, false});
    r.effects.push_back({0.0f, false});  // a fare at the base fare
    r.effects.push_back({-0.05f, true});
    // The decaying effect first falls to 0.1 * (1 - 0.5) = 0.05. The permanent one counts half in
    // this step, -0.025, while its stored value stays. Their sum of 0.025 times the 0.5 seconds
    // lifts the happiness to 0.5125.
    updateStationRecord(r, 0.5);
    EXPECT_EQ(r.effects.size(), 2u) << "a zero effect goes at once";
    EXPECT_FLOAT_EQ(r.effects.front().value, 0.05f);
    EXPECT_NEAR(r.happiness, 0.5f + (0.05f - 0.025f) * 0.5f, 1e-6);
    // A decaying effect falls by (1 - dt) a frame and would never reach 0
    // exactly: it is dropped once it is too small to matter.
    for (int i = 0; i < 3000; ++i) updateStationRecord(r, 1.0 / 60.0);
    // 3000 frames are 50 seconds, in which 0.05 shrinks by (59/60)^3000, roughly e^-50.
    ASSERT_EQ(r.effects.size(), 1u);
    EXPECT_TRUE(r.effects.front().permanent);
    EXPECT_FLOAT_EQ(r.effects.front().value, -0.05f);
}

TEST(StationRecordUpkeep, DayEndFreezesHappinessButNotTheNavigation) {
    StationRecord r;
    // Ten stranded would cost 10 * 0.002 = 0.02 in one second, so without the freeze the happiness
    // would read 0.48.
    r.strandedCount = 10;
    stationHooks().dayEnded = [] { return true; };
    updateStationRecord(r, 1.0);
    stationHooks() = StationHooks();
    EXPECT_FLOAT_EQ(r.happiness, 0.5f);
    EXPECT_EQ(r.navigation.version, 1);
    EXPECT_FALSE(r.navigation.dirty);
}

TEST(Stairs, RegisterOnTheirFloorAndLeaveAgain) {
    StationWorld w;
    StationNavigation& nav = w.record().navigation;
    ASSERT_EQ(nav.floors.size(), 1u);
    EXPECT_EQ(nav.floors.begin()->first, floorKey(-14.5f));
    EXPECT_EQ(nav.floors.begin()->second.size(), 1u);
    Entity& stairs = *w.all("Stairs").at(0);
    const StairsBehaviour& s = stairs.get<StairsBehaviour>();
    EXPECT_EQ(s.lowerEnd_, (Vec4{22.25f, -19.25f, 0, 0}));
    EXPECT_EQ(s.upperEnd_, (Vec4{17.75f, -9.75f, 0, 0}));
    // This frame works off the pending rebuild before the version is read, so the new flight below
    // accounts for exactly one more.
    w.frame();
    const int version = nav.version;
    Entity& more = w.make("Stairs", -30.0f, -14.5f);
    EXPECT_EQ(nav.floors.begin()->second.size(), 2u);
    EXPECT_TRUE(nav.dirty);
    w.frame();
    EXPECT_EQ(nav.version, version + 1);
    w.scene().queueDestroy(more.info().handle);
    w.frame();
    EXPECT_EQ(nav.floors.begin()->second.size(), 1u);
    // Prototypes never register, and a record cleared at teardown is not
    // entered again by the stairs' exit.
    EXPECT_FALSE(ObjectFactory::instance().archetypes["Stairs"].entity->get<StairsBehaviour>().registered_);
    stationTable().clear();
    // The stairs leave after their record is gone; their exit must not bring the record back, so
    // find has to return null.
    stairs.clear(false);
    EXPECT_EQ(stationTable().find({"LS", "Sce1"}), nullptr);
}

TEST(StationButtons, FareStaysWithinOneAndTwiceTheBaseAndCapacityCostsAHundred) {
    StationWorld w;
    StationBehaviour& s = w.station();
    Entity& b = w.make("Player", 0, 0);  // any entity under the station will do
    attachChild(w.stationEntity(), b, "DisplayComponent");
    Button& button = b.add<Button>();
    // The base fare is 2, so five raises stop at 2 * 2 = 4 and six cuts stop at 1. The button
    // reaches its station through the parent it was attached to.
    for (int i = 0; i < 5; ++i) actions::increaseFare(button);
    EXPECT_EQ(s.moneyPerCus_, 4);
    for (int i = 0; i < 6; ++i) actions::decreaseFare(button);
    EXPECT_EQ(s.moneyPerCus_, 1);
    w.setMoney(150);
    // The first purchase takes 100 of the 150; the 50 left cannot pay for the second, which
    // changes neither capacity nor money.
    actions::increaseTrainCap(button);
    actions::increaseTrainCap(button);
    EXPECT_EQ(s.trainCapacity_, 4);
    EXPECT_EQ(w.money(), 50);
}
