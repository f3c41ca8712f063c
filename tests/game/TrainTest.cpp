/*
 * Drives the station's train through its life: it stops at the platform, collects fares, leaves,
 * breaks down and is repaired. The tests set riders, fares and flags straight on the station,
 * advance the frames, and read the outcome from the purse, the station record and the scene's
 * entities. The spawn timers are quieted first, so that a train comes when the test calls for it.
 * untilStanding must follow a spawn, as it looks at the station's current train.
 */
#include <gtest/gtest.h>

#include "game/StationWorld.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSheet.h"
#include "ui/Button.h"

namespace {
TrainBehaviour& train(StationWorld& w) { return w.station().currentTrain_.entity->get<TrainBehaviour>(); }

// Runs until the station's train stands at the platform.
void untilStanding(StationWorld& w) {
    // Gives up after 20 s, 1200 frames. The alive test comes first, because train() reads through
    // the handle.
    for (int i = 0; i < 60 * 20 && !(alive(w.station().currentTrain_) && train(w).reachedStation_); ++i) w.frame();
    ASSERT_TRUE(train(w).reachedStation_);
}
}  // namespace

TEST(Train, CollectsTheFareAndItsEffectAtAboveAndBelowTheBaseFare) {
    struct Case {
        int fare;
        float effect;  // for 3 riders at base fare 2
    };
    // The effect fits riders * (base - fare) / base: fare 4 gives 3 * (2 - 4) / 2 = -3, fare 1
    // gives 3 * (2 - 1) / 2 = 1.5.
    const Case cases[] = {{2, 0.0f}, {4, -3.0f}, {1, 1.5f}};
    for (const Case& c : cases) {
        StationWorld w;
        w.quiet();
        w.station().moneyPerCus_ = c.fare;
        w.record().population = 3;
        w.station().spawnTrain();
        untilStanding(w);
        EXPECT_TRUE(w.station().trainIN_);
        // Riders are put aboard by number, without passenger entities; the next frame collects for
        // them.
        w.station().trainCurr_ = 3;
        w.frame();
        EXPECT_EQ(w.money(), 1000 + 3 * c.fare);
        EXPECT_EQ(w.record().population, 0);
        EXPECT_EQ(w.station().trainCurr_, 0);
        EXPECT_EQ(w.record().today.trains, 1) << "the day's report counts the train";
        EXPECT_EQ(w.record().today.riders, 3);
        // An effect is entered even at the base fare, where its value is 0.
        ASSERT_EQ(w.record().effects.size(), 1u);
        EXPECT_FLOAT_EQ(w.record().effects.front().value, c.effect) << c.fare;
        ASSERT_EQ(w.all("MoneyFeedback").size(), 1u);
        EXPECT_FLOAT_EQ(w.all("MoneyFeedback")[0]->get<Transform>().sca.y, 2.6f);
        // Three seconds later it leaves, and beyond the right edge it is gone.
        w.run(3.1);
        EXPECT_FALSE(w.station().trainIN_);
        const EntityHandle first = w.station().currentTrain_;
        // The next train is put off far beyond this run, so that currentTrain_ must be dead as
        // well once this one has gone.
        w.station().trainInterval_ = 1e6f;
        w.station().resetSpawnTimer(StationBehaviour::Spawn::Train);
        w.run(6.0);
        EXPECT_FALSE(alive(first));
        EXPECT_FALSE(alive(w.station().currentTrain_));
    }
}

TEST(Train, NoRidersEarnNothingAndShowNoFeedback) {
    StationWorld w;
    w.quiet();
    w.station().spawnTrain();
    untilStanding(w);
    w.frame();
    EXPECT_EQ(w.money(), 1000);
    EXPECT_TRUE(w.all("MoneyFeedback").empty());
    EXPECT_TRUE(w.record().effects.empty());
    EXPECT_TRUE(train(w).minusPopulation_);
}

TEST(Train, ABreakdownBlinksSmokesAndWaitsForAPaidRepair) {
    StationWorld w;
    w.quiet();
    w.station().breakdownPending_ = true;
    w.station().spawnTrain();
    // Spawning uses up the pending flag: the breakdown is now marked on the train, and no other
    // train is allowed until the repair.
    EXPECT_FALSE(w.station().breakdownPending_);
    EXPECT_FALSE(w.station().trainAllowed_);
    TrainBehaviour& t = train(w);
    EXPECT_TRUE(t.breakdownMarked);
    for (int i = 0; i < 60 * 10 && !t.broken; ++i) w.frame();
    ASSERT_TRUE(t.broken);
    ASSERT_EQ(w.all("Smoke").size(), 1u);
    ASSERT_EQ(w.all("RepairTrain").size(), 1u);
    Entity& button = *w.all("RepairTrain")[0];
    EXPECT_TRUE(button.get<BoxCollider>().isactive_);
    const float x = t.dependency<Transform>().trans.x;
    EXPECT_LT(x, w.station().dependency<Transform>().trans.x) << "it broke down before the station";
    // Blinking: the tint flips every half second.
    t.owner().add<Sprite>();
    // Read just after the breakdown, so that 0.6 s spans a single flip; a second flip would bring
    // the first tint back.
    const Colour before = t.owner().get<Sprite>().colour;
    w.run(0.6);
    const Colour after = t.owner().get<Sprite>().colour;
    EXPECT_NE(before, after);
    EXPECT_FLOAT_EQ(t.dependency<Transform>().trans.x, x) << "it stands";
    // Too little money: nothing happens.
    w.setMoney(49);
    // A repair costs 50: 49 is refused, and 50 leaves exactly 0.
    actions::repairTrain(button.get<Button>());
    EXPECT_TRUE(t.broken);
    w.setMoney(50);
    actions::repairTrain(button.get<Button>());
    EXPECT_EQ(w.money(), 0);
    EXPECT_FALSE(t.broken);
    EXPECT_TRUE(w.station().trainAllowed_);
    w.frame();
    w.frame();
    EXPECT_TRUE(w.all("Smoke").empty()) << "the smoke goes on the first normal update";
    EXPECT_TRUE(w.all("RepairTrain").empty());
    // It heads on for the station and stops there.
    untilStanding(w);
    EXPECT_NEAR(t.dependency<Transform>().trans.x, 0.0f, 0.5f);
}

TEST(Train, TheOutsideTrainTestsOneStopAFrameAndLeaves) {
    StationWorld w;
    w.quiet();
    Entity& e = w.make("MoneyFeedback", -80, 0);  // any entity with a Transform
    // The script is made by name, so the name and the cast must agree.
    SOutTrainBehaviour& s = static_cast<SOutTrainBehaviour&>(*e.add<ScriptComponent>().addScript("SOutTrainBehaviour"));
    e.get<Transform>().speed = 40;
    s.Init();
    w.frame();
    int steps = 0;
    const EntityHandle h = e.info().handle;
    while (alive(h) && steps < 60 * 30) {
        w.frame();
        ++steps;
        // The train's script goes with it: read it only while it lives.
        if (alive(h)) {
            ASSERT_LE(s.index, 4);
        }
    }
    // The loop also ends when its 30 s run out; a lower count shows that the train's handle died.
    EXPECT_LT(steps, 60 * 30) << "it left the view";
}

TEST(Train, EachLineRunsItsOwnLiveryWhereTheSheetHasOne) {
    StationWorld w;
    w.quiet();
    const std::string archetypes = ObjectFactory::instance().archetypes.at("Train").entity->get<Sprite>().currAnimation;
    w.station().spawnTrain();
    EXPECT_EQ(train(w).owner().get<Sprite>().currAnimation, archetypes);  // no "TrainFixture" on the sheet
    // The first train goes in the next frame, before the second is spawned to be compared.
    w.stationEntity().info().handle.scene->queueDestroy(train(w).owner().info().handle);
    w.frame();

    SpriteSheetRegistry::instance().addWholeTexture(0, "TrainFixture");
    w.station().spawnTrain();
    EXPECT_EQ(train(w).owner().get<Sprite>().currAnimation, "TrainFixture");
    // The registry outlives this world, so the added name is taken out again for later tests.
    SpriteSheetRegistry::instance().clear();
}
