/*
 * Holds one set of hooks of each kind, built empty on first use, and answers the stations'
 * questions through them; an unset hook gives a default, since calling an empty std::function
 * would throw.
 */
#include "game/station/StationHooks.h"

StationHooks& stationHooks() {
    static StationHooks hooks;
    return hooks;
}

ShopHooks& shopHooks() {
    static ShopHooks hooks;
    return hooks;
}

VehicleHooks& vehicleHooks() {
    static VehicleHooks hooks;
    return hooks;
}

namespace station {
SpawnRates currentHour() { return stationHooks().currentHour ? stationHooks().currentHour() : SpawnRates{}; }
int weekDay() { return stationHooks().weekDay ? stationHooks().weekDay() : 0; }
bool dayEnded() { return stationHooks().dayEnded && stationHooks().dayEnded(); }
bool christmas() { return stationHooks().christmas && stationHooks().christmas(); }
}  // namespace station
