#pragma once
// What an event does to one shop or to the station, by key: the station's
// next train breaks down (0), a shop closes for maintenance and waits for
// its repair (1; 3 the same for shops that take passengers), a shop earns
// more for a while (4 the boss's visit, 7 a market or a festival), the
// station's trains take one more rider (5), and a shop goes back to its
// everyday self (11). A key not in the table does nothing.

class Entity;

namespace economy {
constexpr int kBreakdown = 0;
constexpr int kMaintenance = 1;
constexpr int kPowerTrip = 3;
constexpr int kVisitBoost = 4;
constexpr int kCapacityUpgrade = 5;
constexpr int kMarketBoost = 7;
constexpr int kEveryday = 11;

// A shop's key (1, 3, 4, 7, 11); false when the key does nothing to it.
bool applyToShop(int key, Entity& shop);
// A station's key (0, 5); false when the key does nothing to it.
bool applyToStation(int key, Entity& station);
// The repair button "RepairShop" as the shop's child "EconomyEvent", with
// its price.
void attachRepairButton(Entity& shop);
}  // namespace economy
