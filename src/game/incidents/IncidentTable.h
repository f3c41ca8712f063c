#pragma once
// The incidents as numbers: how much each kind moves a station's happiness,
// how the next random incident is drawn, and the prices written on the
// repair buttons.

#include <string>

namespace incidents {
// The happiness an event of `kind` (0 .. 10) adds to its station while it
// runs (decaying as every effect does); 0 for any other kind.
float effectValue(int kind);

// One draw of the random timer: the kind (0 .. 6) and the seconds to the next.
struct Draw {
    int kind = 0;
    double delay = 90.0;
};
Draw drawNext();

// The price a repair button shows for a repair costing `amount`: "$" and
// the amount with two decimals ("$20.00").
std::string priceText(double amount);

// The repair timers: maintenance, power trip, fire.
constexpr int kMaintenanceSeconds = 40;
constexpr int kPowerTripSeconds = 15;
constexpr int kFireSeconds = 5;
constexpr int kGrant = 300;
}  // namespace incidents
