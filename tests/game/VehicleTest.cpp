/*
 * Checks how vehicles cross the street and how a stopping one waits for its riders. vehicleAt
 * places a vehicle by hand, while one test uses the station's own spawning. A stopping vehicle
 * parks in the middle and enters itself in the station record as the waiting vehicle; reservations
 * and riders, counted through the vehicle hooks, then decide when it may go.
 */
#include <gtest/gtest.h>

#include "game/StationWorld.h"
#include "game/station/VehicleBehaviour.h"
#include "graphics/GraphicsClass.h"

namespace {
// A vehicle of the fixture (half length 4) at x on the street, started.
Entity& vehicleAt(float x, bool stops) {
    // Place, speed and stops are set before initComponents, because the heading is already settled
    // when it returns: a start at negative x heads right.
    Entity& e = *ObjectFactory::instance().instantiate("Vehicle", "Sce1", false);
    Transform& t = e.get<Transform>();
    t.trans = {x, -28.0f, 0.3f, 0.0f};
    t.speed = 40.0f;
    e.get<VehicleBehaviour>().stops = stops;
    e.initComponents();
    return e;
}
}  // namespace

TEST(Vehicle, ABusSpawnedAtEitherEdgeCrossesTheStreetAndIsGoneBeyondTheOther) {
    for (const bool fromRight : {true, false}) {
        StationWorld w;
        w.quiet();
        // The half length of 4 puts the start wholly outside the view. The crossing is 2 * 77.6 =
        // 155.2 units, under 4 s at 40 a second, so the 10 s below are ample.
        const float edge = GraphicsClass::kHalfWidth + 4.0f;
        Entity& bus = vehicleAt(fromRight ? edge : -edge, false);
        const EntityHandle h = bus.info().handle;
        EXPECT_EQ(bus.get<VehicleBehaviour>().headingRight, !fromRight);
        bool crossedMiddle = false;
        for (int i = 0; i < 60 * 10 && alive(h); ++i) {
            w.frame();
            // The bus may have been removed during this very frame, so its Transform is read only
            // after a fresh alive test.
            if (alive(h))
                crossedMiddle = crossedMiddle || (fromRight ? h.entity->get<Transform>().trans.x < 0.0f
                                                            : h.entity->get<Transform>().trans.x > 0.0f);
        }
        EXPECT_TRUE(crossedMiddle) << "from the right " << fromRight;
        // Driven onto its far edge it has left: it must not stand there for good.
        EXPECT_FALSE(alive(h)) << "from the right " << fromRight;
    }
}

TEST(Vehicle, TheStationSpawnsBusesOnTheStreetFacingTheirWay) {
    StationWorld w;
    w.quiet();
    bool left = false, right = false;
    for (int i = 0; i < 40 && !(left && right); ++i) {
        w.station().spawnVehicle();
        Entity& v = *w.all("Vehicle").back();
        const Transform& t = v.get<Transform>();
        EXPECT_FLOAT_EQ(t.trans.y, kStationFarLaneY);
        EXPECT_FLOAT_EQ(t.trans.z, 0.32f);
        EXPECT_GE(t.speed, 20.0f);
        EXPECT_LT(t.speed, 60.0f);
        EXPECT_FALSE(v.get<VehicleBehaviour>().stops) << "buses drive through";
        // These flags name the edge it came from: a bus heading right started at the left.
        left = left || v.get<VehicleBehaviour>().headingRight;
        right = right || !v.get<VehicleBehaviour>().headingRight;
    }
    EXPECT_TRUE(left && right);
}

TEST(Vehicle, AStoppingVehicleWaitsThirtySecondsAndForEveryReservedRider) {
    StationWorld w;
    w.quiet();
    int leftCalls = 0;
    // The hook writes to a local of this test; the destructor of StationWorld puts the saved hooks
    // back.
    vehicleHooks().stoppingVehicleLeft = [&](Entity&) { ++leftCalls; };
    Entity& v = vehicleAt(GraphicsClass::kHalfWidth + 4.0f, true);
    const EntityHandle h = v.info().handle;
    w.run(3.0);  // 77.6 units at 40 a second: parked in the middle
    ASSERT_TRUE(alive(h));
    ASSERT_EQ(w.record().waitingVehicle.id, h.id);
    EXPECT_FLOAT_EQ(v.get<Transform>().trans.x, 0.0f);

    // Two passengers reserve a place through the passengers' hooks; one boards.
    w.record().population = 5;
    VehicleHooks& hooks = vehicleHooks();
    EXPECT_EQ(hooks.capacity(v), 30);
    // reserved and riders hand out references, so this changes the vehicle's own counts: 2
    // reserved, 1 aboard, one place still open.
    hooks.reserved(v) += 2;
    ++hooks.riders(v);
    // It parked after about 1.9 s and had stood for 1.1 s already, so the thirty seconds are over
    // here and only the open reservation holds it.
    w.run(30.0);
    EXPECT_EQ(w.record().waitingVehicle.id, h.id) << "a reserved place still open keeps it waiting";
    EXPECT_EQ(leftCalls, 0);
    // The second gives up its reservation: it may go.
    --hooks.reserved(v);
    w.run(0.1);
    EXPECT_FALSE(alive(w.record().waitingVehicle));
    EXPECT_EQ(leftCalls, 1);
    EXPECT_EQ(w.record().population, 4) << "its rider is no longer in the station";
    w.run(4.0);
    EXPECT_FALSE(alive(h)) << "it drives off and out of view";
}

TEST(Vehicle, ASecondStoppingVehicleLeavesTheWaitingOneItsPlace) {
    StationWorld w;
    w.quiet();
    vehicleHooks().stoppingVehicleLeft = [](Entity&) {};
    Entity& first = vehicleAt(GraphicsClass::kHalfWidth + 4.0f, true);
    const EntityHandle a = first.info().handle;
    w.run(3.0);
    ASSERT_EQ(w.record().waitingVehicle.id, a.id);
    // With 1 reserved and nobody aboard, the first outstays its thirty seconds, so it still holds
    // the place when the 40 s below are over.
    first.get<VehicleBehaviour>().reserved = 1;  // a passenger on the way
    const EntityHandle b = vehicleAt(-GraphicsClass::kHalfWidth - 4.0f, true).info().handle;
    w.run(40.0);
    EXPECT_EQ(w.record().waitingVehicle.id, a.id) << "the first still waits for its rider";
    EXPECT_FALSE(alive(b)) << "the second drove on";
}
