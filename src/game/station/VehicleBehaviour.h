#pragma once
// A road vehicle in the street above a station (or in the outside view). It
// drives in from its edge to the middle of the view and on to the far edge,
// where it is gone. A stopping vehicle parks in the middle as its station's
// waiting vehicle instead: passengers reserve its places and board it, and
// it drives off once it has stood long enough and everyone who reserved a
// place is aboard.

#include "ecs/Component.h"
#include "ecs/Transform.h"
#include "game/station/StationRecord.h"

class VehicleBehaviour : public Component<VehicleBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "VehicleBehaviour";
    static constexpr double kParkTime = 30.0;  // seconds of game time a stopping vehicle stands at least
    explicit VehicleBehaviour(Entity& owner) : Component(owner) {}

    double parkedAt = 0.0;  // game time it parked
    double parkTime = 0.0;  // how long it stays parked at least
    bool stops = false;     // parks at the station to collect passengers
    bool headingRight = false;
    int capacity = 30;  // places for passengers
    int reserved = 0;   // places reserved by passengers on their way
    int riders = 0;     // passengers aboard

    void init();
    void update();

private:
    RecordRef record_;
};

// The street's edges for a vehicle of half length `halfLength`: beyond them
// it is out of view.
float vehicleEdge(float halfLength);
