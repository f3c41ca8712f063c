#pragma once
// What the stations, passengers and trains ask of the game controller and
// of the shops: the hour's spawn rates, the week day, the end of the day,
// the festival, the purse, the controller's notices and the shops' counters.
// The controller and the shop code set these when they start; until then
// each has the plain answer given beside it, so a station runs on its own
// (the menu's backdrop, the tests).

#include <array>
#include <functional>

class Entity;
struct StationRecord;

// One hour's rates for the stations.
struct SpawnRates {
    float humanMod = 1.0f;                         // passenger interval divisor; 0: no passengers this hour
    float trainMod = 1.0f;                         // train interval divisor; 0: no train this hour
    float vehicleMod = 1.0f;                       // vehicle interval divisor; 0: no vehicle this hour
    std::array<int, 6> weights{1, 1, 1, 1, 1, 1};  // passenger kinds 0 .. 5
};

struct StationHooks {
    // The controller updates every record each frame. Until it does, the
    // first station of each record keeps its record itself (the menu's
    // backdrop always does).
    bool controllerKeepsRecords = false;
    std::function<SpawnRates()> currentHour;     // unset: SpawnRates{}
    std::function<int()> weekDay;                // 0 Monday .. 6 Sunday; unset: 0
    std::function<bool()> dayEnded;              // unset: false
    std::function<bool()> christmas;             // the Christmas festival runs; unset: false
    std::function<float()> globalHappinessRate;  // per second; unset: 0
    // The superstar boarded and left the station.
    std::function<void(StationRecord& record)> superstarLeft;
    // A broken train was repaired: the breakdown event is free again.
    std::function<void(StationRecord& record)> breakdownRepaired;
    // The tutorial station's frame, after its own (the tutorial's steps
    // that wait on the station); unset: nothing.
    std::function<void(Entity& station)> tutorialFrame;
};

// The shop side of a visit, on the shop entity (its EconomyComponent).
struct ShopHooks {
    std::function<bool(Entity& shop)> closed;
    std::function<int&(Entity& shop)> users;  // the passengers inside or on their way
    std::function<int(Entity& shop)> capacity;
    // A completed visit: what the shop earned by it (0 when it sold nothing).
    std::function<int(Entity& shop)> sale;
    // Midnight for one shop, before the scene's incidents end; unset: nothing.
    std::function<void(Entity& shop)> endOfDay;
};

// The road vehicle that waits outside for riders (its VehicleBehaviour).
struct VehicleHooks {
    std::function<int&(Entity& vehicle)> reserved;
    std::function<int(Entity& vehicle)> capacity;
    std::function<int&(Entity& vehicle)> riders;
    // A stopping vehicle drove off with its riders: the bought event that
    // sent it may be bought again.
    std::function<void(Entity& vehicle)> stoppingVehicleLeft;
};

StationHooks& stationHooks();
ShopHooks& shopHooks();
VehicleHooks& vehicleHooks();

// The answers with their plain fallbacks.
namespace station {
SpawnRates currentHour();
int weekDay();
bool dayEnded();
bool christmas();
}  // namespace station
