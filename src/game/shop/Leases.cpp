/*
 * Keeps the price, the days left and the player's choice for each shop type, and opens or closes
 * standing shops to match. loadLeases() fills the base tables and resets the leases from them.
 * After that a day runs in a fixed order: newDay() reprices and counts down, the choice is
 * toggled, totalCost() is read and paid, and commit() starts the chosen leases. The station
 * records supply both the shop counts for pricing and the shops that commit() updates.
 */
#include "game/shop/Leases.h"

#include <cstdint>

#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/Mods.h"
#include "game/shop/EconomyComponent.h"
#include "game/station/StationRecord.h"

LeaseManager& LeaseManager::instance() {
    static LeaseManager manager;
    return manager;
}

// Changes only the base tables; prices already in `leases` stay until resetLeases() or newDay()
// works them out again.
void LeaseManager::setDefaults() {
    // Type 0 and 13 .. 15 are no shops: no price, no duration.
    static constexpr std::array<int32_t, kTypeRows> kCost{0, 80, 120, 260, 240, 150, 280, 75, 90, 110, 160, 170, 180};
    static constexpr std::array<int32_t, kTypeRows> kDays{0, 3, 3, 4, 4, 3, 4, 2, 2, 3, 3, 3, 3};
    baseCost = kCost;
    duration = kDays;
}

bool LeaseManager::read(const Json::Value& document, std::string& problem) {
    if (!document.isObject()) {
        problem = "not an object of prices and durations";
        return false;
    }
    // Read into local arrays and copied over only at the end, so a fault in a late row leaves the
    // tables in force untouched.
    std::array<int32_t, kTypeRows> cost{}, days{};
    for (int i = 0; i < kTypeRows; ++i) {
        const std::string c = "Cost_" + std::to_string(i), d = "Duration_" + std::to_string(i);
        if (!json::readInt32(document, c.c_str(), cost[std::size_t(i)]) ||
            !json::readInt32(document, d.c_str(), days[std::size_t(i)])) {
            problem = "\"" + c + "\" and \"" + d + "\" must both be whole numbers";
            return false;
        }
        // A price no purse holds, or a lease longer than a year of play,
        // is a slip of the keyboard.
        if (cost[std::size_t(i)] < 0 || days[std::size_t(i)] < 0 || cost[std::size_t(i)] > kMaxLeaseCost ||
            days[std::size_t(i)] > kMaxLeaseDays) {
            problem = "type " + std::to_string(i) + " has a price outside 0 .. " + std::to_string(kMaxLeaseCost) +
                      " or a duration outside 0 .. " + std::to_string(kMaxLeaseDays) + " days";
            return false;
        }
    }
    // A misspelt or surplus member such as "Cost_16" refuses the whole document instead of being
    // passed over in silence.
    for (const std::string& name : document.getMemberNames()) {
        bool known = false;
        for (int i = 0; i < kTypeRows && !known; ++i)
            known = name == "Cost_" + std::to_string(i) || name == "Duration_" + std::to_string(i);
        if (!known) {
            problem = "\"" + name + "\" names no shop type (0 .. 15)";
            return false;
        }
    }
    baseCost = cost;
    duration = days;
    return true;
}

void LeaseManager::loadLeases(const std::string& path) {
    // Set first because neither failure below writes to the tables, so the defaults are what
    // remains.
    setDefaults();
    Json::Value document;
    std::string problem;
    files::ReadError why;
    if (!json::parseFile(path, document, json::ParseReport::Silent, &why))
        console::line(path, ": ", json::notReadReason(why), "; lease table not read; the default leases stand");
    else if (!read(document, problem)) {
        // A mod's table that does not read gives way to the game's own.
        if (mods::refuse(path, problem)) return loadLeases(path);
        console::line(path, ": ", problem, "; the default leases stand");
    }
    // Brings today's prices in line with the tables just loaded. It also drops each choice and
    // running lease, so lease state to be kept must be put in after this.
    resetLeases();
}

void LeaseManager::resetLeases() {
    for (int t = 0; t < kTypeRows; ++t) leases[std::size_t(t)] = {0, baseCost[std::size_t(t)], false};
}

// With a base price of 260 and two shops standing, the price is 260 x 1.1 = 286. `selected` is
// left alone, so a chosen lease that reaches 0 days counts in totalCost() again unless it is
// toggled off.
void LeaseManager::newDay(const std::array<int, kTypeRows>& shopsOfType) {
    for (std::size_t t = 0; t < leases.size(); ++t) {
        // Worked out in double precision: in single precision a 5% rise on
        // 100 comes to 104.99999 and would be charged as 104.
        const double price = (double(shopsOfType[t]) * double(growth) + 1.0) * double(baseCost[t]);
        // The small addition lifts a product that lands just under a whole number before the cast
        // truncates it.
        leases[t].cost = int32_t(price + 1e-6);
        if (leases[t].daysLeft > 0) --leases[t].daysLeft;
    }
}

void LeaseManager::newDay() { newDay(countShopsByType()); }

int LeaseManager::totalCost() const {
    int total = 0;
    for (const Lease& l : leases)
        if (l.selected && l.daysLeft == 0) total += l.cost;
    return total;
}

// Takes no money. Read totalCost() before calling this: a lease started here has days left and
// drops out of the total.
void LeaseManager::commit() {
    for (std::size_t t = 0; t < leases.size(); ++t)
        if (leases[t].selected && leases[t].daysLeft == 0) leases[t].daysLeft = duration[t];
    for (auto& [key, record] : stationTable().records())
        for (auto& [type, handle] : record.shops) {
            if (!alive(handle) || !handle.entity->has<EconomyComponent>()) continue;
            EconomyComponent& shop = handle.entity->get<EconomyComponent>();
            // isLeased() looks at the choice and not at the days left, so a type toggled off
            // closes its shops even while days remain.
            shop.leased = isLeased(shop.shopid_);
            shop.closed = !shop.leased;
        }
}

void LeaseManager::makeFree(int t) {
    if (!typeRowValid(t) || leases[std::size_t(t)].selected) return;
    leases[std::size_t(t)].selected = true;
    // Free only until the next newDay(), which works the price out afresh. The lease itself does
    // not run until commit().
    leases[std::size_t(t)].cost = 0;
}

// Closed shops count too, so they still raise the price of their type.
std::array<int, kTypeRows> countShopsByType() {
    std::array<int, kTypeRows> counts{};
    for (auto& [key, record] : stationTable().records())
        for (auto& [type, handle] : record.shops)
            if (alive(handle) && typeRowValid(type)) ++counts[std::size_t(type)];
    return counts;
}
