#pragma once
// A station: the clock-driven source of its scene's life. On three timers
// of its own it creates passengers ("Player"), trains ("Train") and road
// vehicles ("Vehicle"); it carries the fare, the train capacity and the
// counters through which passengers and trains hand riders over, and shows
// the fare and the capacity on its display.

#include <array>
#include <functional>
#include <string>

#include "core/FieldList.h"
#include "ecs/Component.h"
#include "ecs/Transform.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "graphics/FontComponent.h"

// Where a station runs: the level decides spawn positions and which sounds,
// fares and tutorial steps apply.
enum class LevelKind { Game, Menu, Tutorial, Prototype };
LevelKind levelKindOf(const Entity& entity);

// A gameplay timer: it has run out once `length` < now - `start`.
struct SpawnTimer {
    double start = 0.0;
    double length = 0.0;
    bool idle = false;  // the hour's rate is 0: when it runs out, only ask again
    bool due(double now) const { return length < now - start; }
};

class StationBehaviour : public Component<StationBehaviour, Transform, FontComponent> {
public:
    static constexpr std::string_view kName = "StationBehaviour";
    static constexpr double kIdleRetry = 1.0;  // seconds before an hour without spawns is asked again
    explicit StationBehaviour(Entity& owner) : Component(owner) {}

    enum class Spawn { Passenger, Train, Vehicle };

    float humanInterval_ = 1.0f;    // seconds between passengers, before the hour's rate
    float trainInterval_ = 10.0f;   // seconds between trains
    float vehicleInterval_ = 5.0f;  // seconds between road vehicles
    int trainCapacity_ = 5;         // places on the platform and in one train
    int trainCurr_ = 0;             // riders on the train now in the station
    bool trainIN_ = false;          // a train stands at the platform and takes riders
    int stationMaxTrainCap_ = 10;
    int moneyPerCus_ = 2;  // the fare
    std::string stationName_ = "NoName";
    int baseFare_ = 2;  // the fare as configured

    float humanFactor_ = 1.0f;
    float trainFactor_ = 1.0f;
    int platformCount_ = 0;  // places taken on the platform
    bool breakdownPending_ = false;
    bool trainAllowed_ = true;
    EntityHandle currentTrain_;  // TrainBehaviour
    SpawnTimer timers[3];        // by Spawn

    // The ranges of a station's tuning values: intervals in seconds (a
    // train interval of 100000 keeps trains away for good), places and
    // fares in whole riders and dollars.
    static constexpr auto kFields = fieldList(
        field("humanInterval_", &StationBehaviour::humanInterval_).within(0.01, 1000000),
        field("trainInterval_", &StationBehaviour::trainInterval_).within(0.01, 1000000),
        field("vehicleInterval_", &StationBehaviour::vehicleInterval_).within(0, 1000000),
        field("trainCapacity_", &StationBehaviour::trainCapacity_).within(0, 10000),
        field("trainCurr_", &StationBehaviour::trainCurr_).within(0, 10000), field("trainIN_", &StationBehaviour::trainIN_),
        field("stationMaxTrainCap_", &StationBehaviour::stationMaxTrainCap_).within(0, 10000),
        field("moneyPerCus_", &StationBehaviour::moneyPerCus_).within(0, 10000),
        field("stationName_", &StationBehaviour::stationName_));

    // The fare read from a file is also the base fare; "breakdownPending_" is
    // read (a planned breakdown) but not written.
    void read(const Json::Value& json);
    void copyTo(StationBehaviour& other) const;
    void init();
    void update();

    void resetSpawnTimer(Spawn kind);
    // Each may create nothing (a missing archetype, a weight draw that
    // matches no kind); the passenger timer restarts either way.
    void spawnPassenger();
    void spawnTrain();
    void spawnVehicle();

    // Rewrites the display's "FareMoney" or "TrainCap" text.
    void showFare();
    void showCapacity();

    StationRecord& record() { return record_.lookup(owner()); }
    LevelKind levelKind() const { return level_; }

private:
    RecordRef record_;
    LevelKind level_ = LevelKind::Game;
};

// The passenger kind drawn from the six weights with a draw `c` in 0 .. sum:
// the first k with c < w0 + .. + wk, or -1 when none (c equal to the sum, or
// every weight zero).
int passengerKindFor(const std::array<int, 6>& weights, int c);
// The interval of the next spawn of `kind`; infinite-free: 0 means this
// hour spawns nothing of that kind (a rate of 0).
double spawnInterval(const StationBehaviour& station, StationBehaviour::Spawn kind, const SpawnRates& rates,
                     int weekDay, bool christmas, float jitter);

// Spawns `archetype` (level/Spawn.h) in the scene of `near`; null, and
// nothing made, when `near` is not in the running level.
Entity* spawnArchetype(const std::string& archetype, const Entity& near, const std::function<void(Entity&)>& setUp);
// The same with a set-up that may refuse the copy (spawnIf).
Entity* spawnArchetypeIf(const std::string& archetype, const Entity& near, const std::function<bool(Entity&)>& setUp);
// The text record `nameid` on the station's display (the children of its
// group "DisplayComponent"), or null.
TextDetails* stationDisplayText(Entity& station, const char* nameid);
// The visible half width of the station view.
float halfViewWidth();
// The station's street, as its picture draws it between the viaduct's feet
// and the news ticker: the pavement the market's stalls stand on, and the
// road's near kerb just above the ticker, where the buses' wheels and the
// stage's feet rest (the buses' centre is half a bus above it). The bus
// that stops for the stranded pulls in at the kerb; the traffic passes in
// the far lane, behind it.
constexpr float kStationPavementY = -25.0f;
constexpr float kStationKerbY = -29.2f;
constexpr float kStationBusY = kStationKerbY + 4.5f;
constexpr float kStationFarLaneY = kStationBusY + 1.2f;
