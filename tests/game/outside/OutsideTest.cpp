// The outside view's station buttons on the game level's fixture, and the
// scenery's patrols and the festival fly-overs over the station fixture.

#include <gtest/gtest.h>

#include "game/StationWorld.h"
#include "game/controller/GlobalGC.h"
#include "game/outside/Outside.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "script/ScriptComponent.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"

namespace {
// The three buttons are built alike and differ only in the scene and picture they carry, so
// whatever tells them apart must come from those. update() is called by hand after each change of
// the day, so no frame has to pass between setting daysPlayed and reading the result.
TEST(OutsideView, StationButtonsOpenByDaysPlayedTheSecondAfterTwoDaysTheThirdFromSeven) {
    ScratchFolder folder("game");
    LevelWorld world("L1");
    world.start();
    GlobalGC& gc = GlobalGC::instance();
    auto button = [&](const std::string& scene, const char* picture) -> Entity& {
        Entity& e = *ObjectFactory::instance().instantiate("OutStationButton", "SOut", false);
        e.get<Sprite>().setAnimation(picture);
        e.get<Button>().setAction("ChangeScene", scene);
        e.add<SOutStationBehaviour>();
        return e;
    };
    Entity& first = button("Sce1", "EastmereStation");
    Entity& second = button("Sce2", "PinewellStation");
    Entity& third = button("Sce3", "LegSideStation");
    struct Case {
        int days;
        bool secondOpen, thirdOpen;
    };
    // The cases stand on both sides of each threshold. The second button is still shut at 2 days
    // and open at 3, the third still shut at 6 and open at 7. Days 0 and 12 show that the first is
    // open from the start and that an opened button stays open.
    for (const Case c : {Case{0, false, false}, Case{2, false, false}, Case{3, true, false}, Case{6, true, false},
                         Case{7, true, true}, Case{12, true, true}}) {
        gc.daysPlayed = c.days;
        for (Entity* e : {&first, &second, &third}) e->get<SOutStationBehaviour>().update();
        for (auto [e, open] : {std::pair{&first, true}, {&second, c.secondOpen}, {&third, c.thirdOpen}}) {
            const std::string scene = e->get<Button>().buttondata_;
            EXPECT_EQ(e->get<BoxCollider>().isactive_, open) << scene << " after " << c.days;
            EXPECT_FLOAT_EQ(e->get<Sprite>().colour.r, open ? 1.0f : 0.3f) << scene << " after " << c.days;
        }
    }
    EXPECT_EQ(third.get<Sprite>().currAnimation, "LegSideStation");
    // Once the day has ended the buttons stay as they were.
    gc.clock.dayEnd_ = true;
    // With 0 days played an update would shut the third button, so finding its collider still
    // active shows that the ended day stops the update before it looks at the days.
    gc.daysPlayed = 0;
    third.get<SOutStationBehaviour>().update();
    EXPECT_TRUE(third.get<BoxCollider>().isactive_);
    // The clock belongs to the GlobalGC singleton, so the flag is put back before another test can
    // meet it.
    gc.clock.dayEnd_ = false;
}

// The reference points into the entity's own script, so it must not be used once the entity is
// gone.
template <class T>
T& scriptOf(Entity& e) {
    return e.get<ScriptComponent>().GetScript<T>();
}

TEST(Scenery, APatrolWalksItsPointsInTurnAndComesRoundAgainAndOneWithoutPointsStays) {
    StationWorld w;
    w.quiet();
    Entity& walker = w.make("Patroller", 0, 0);
    PatrolAI& patrol = scriptOf<PatrolAI>(walker);
    ASSERT_EQ(patrol.points.size(), 3u) << "a member that is no point is left out";
    std::vector<std::size_t> order;
    for (int i = 0; i < 60 * 8; ++i) {
        // The point is read on both sides of the frame and noted only when it changed, so the many
        // frames spent walking towards one point add nothing to the order.
        const std::size_t before = patrol.current;
        w.frame();
        if (patrol.current != before) order.push_back(patrol.current);
    }
    // 10 + 10 + 14.1 units at 10 a second: one round and a bit in 8 s.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], 1u);
    EXPECT_EQ(order[1], 2u);
    EXPECT_EQ(order[2], 0u);
    EXPECT_EQ(order[3], 1u);

    Entity& still = w.make("Standing", 5, -3);
    w.run(2.0);
    EXPECT_FLOAT_EQ(still.get<Transform>().trans.x, 5.0f);
    EXPECT_FLOAT_EQ(still.get<Transform>().trans.y, -3.0f);
}

TEST(Scenery, TheReindeerCrossTheSkyDroppingASantaEveryTwoSecondsUntilPastTheMiddle) {
    StationWorld w;
    w.quiet();
    // The Santas land in the station on view.
    ASSERT_TRUE(w.scene().visible);
    Entity& reindeer = w.make("Reindeer", 0, 0);
    // The reindeer are removed during the loop below. From then on only the handle may be asked
    // about them, and the references to the entity and its transform are used no further than the
    // start position.
    const EntityHandle h = reindeer.info().handle;
    const Transform& t = reindeer.get<Transform>();
    // The start lies beyond the right edge by the reindeer's own scale, so they fly into view
    // instead of appearing in it.
    EXPECT_FLOAT_EQ(t.trans.x, GraphicsClass::kHalfWidth + t.sca.x);
    EXPECT_FLOAT_EQ(t.trans.y, ApacheBehaviour::kFlightY);
    std::vector<float> dropsAt;
    std::vector<double> dropTimes;
    std::size_t santas = 0;
    for (int i = 0; i < 60 * 30 && alive(h); ++i) {
        // The position is taken before the frame, since the frame may move the reindeer or remove
        // them. At 12 units a second one frame is 0.2 units, enough to put a drop made just before
        // the mark on its wrong side.
        const float x = h.entity->get<Transform>().trans.x;
        w.frame();
        const std::size_t now = w.all("FlyingSanta").size();
        if (now > santas) {
            dropsAt.push_back(x);
            dropTimes.push_back(w.timer().gameTime);
        }
        // The count is followed downwards too, so a Santa that leaves the list does not hide the
        // next drop.
        santas = now;
    }
    EXPECT_FALSE(alive(h)) << "gone once past the left edge";
    ASSERT_GE(dropsAt.size(), 3u);
    for (float x : dropsAt) EXPECT_GE(x, ReindeerBehaviour::kLastDropX);
    // The gap is strictly more than 2 s because a drop can only fall on a frame, the first one
    // after the time has run out.
    for (std::size_t i = 1; i < dropTimes.size(); ++i) EXPECT_GT(dropTimes[i] - dropTimes[i - 1], 2.0);
    // About 98 units at 12 a second right of the middle's mark: four drops.
    EXPECT_EQ(dropsAt.size(), 4u);
}

TEST(Scenery, WithNoStationOnViewTheReindeerDropNoSanta) {
    StationWorld w;
    w.quiet();
    Entity& reindeer = w.make("Reindeer", 0, 0);
    // Only the drops depend on the station being visible. The flight goes on, so the reindeer must
    // still be gone within the 30 s the loop allows.
    w.scene().visible = false;  // the player looks at the outside view
    const EntityHandle h = reindeer.info().handle;
    for (int i = 0; i < 60 * 30 && alive(h); ++i) w.frame();
    EXPECT_FALSE(alive(h));
    EXPECT_TRUE(w.all("FlyingSanta").empty());
}

TEST(Scenery, ADroppedSantaFallsToTheStreetAndWalksInAsASantaPassenger) {
    StationWorld w;
    w.quiet();
    Entity& santa = w.make("FlyingSanta", -10, 10);
    santa.get<Transform>().push(-10.0f, -5.0f, 0.0f, 0.0f);
    SantaBehaviour& s = scriptOf<SantaBehaviour>(santa);
    // The loop stops on the very frame the Santa lands. Its height is then one step past the
    // street, which is why less than one unit below kStreetY is enough room in the checks that
    // follow.
    for (int i = 0; i < 60 * 15 && !s.landed; ++i) w.frame();
    ASSERT_TRUE(s.landed);
    EXPECT_LT(santa.get<Transform>().trans.y, SantaBehaviour::kStreetY);
    EXPECT_GT(santa.get<Transform>().trans.y, SantaBehaviour::kStreetY - 1.0f);
    EXPECT_EQ(santa.get<WalkerAI>().kind, SantaBehaviour::kSantaKind);
    EXPECT_EQ(santa.get<Sprite>().currAnimation, "SCWalk");
    EXPECT_DOUBLE_EQ(santa.get<Sprite>().animationSpeedModifier, 7.0);
}

TEST(Scenery, TheHelicoptersCrossOnceAndAreGone) {
    StationWorld w;
    w.quiet();
    Entity& group = w.make("NDPApacheGroup", 0, 0);
    const EntityHandle h = group.info().handle;
    bool crossedMiddle = false;
    for (int i = 0; i < 60 * 20 && alive(h); ++i) {
        w.frame();
        // alive() is asked again after the frame because that frame may have removed the group,
        // and the position may be read only if it did not. Once true, the flag stays true.
        crossedMiddle = crossedMiddle || (alive(h) && h.entity->get<Transform>().trans.x < 0.0f);
    }
    EXPECT_TRUE(crossedMiddle);
    EXPECT_FALSE(alive(h));
}
}  // namespace
