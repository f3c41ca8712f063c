#pragma once
// Every kind of shop must be leased before it can be built. A lease runs
// for a number of days; its price grows by 5% for every shop of its type
// already standing in any station. At the end of each day the lease panel
// offers the leases for the next days: the player chooses, pays the total
// and confirms, and every shop whose type is not leased then closes.
//
// Base prices and durations come from Data/GlobalGC/Lease.json ("Cost_i",
// "Duration_i" for the type ids i = 0 .. 15). A file that is missing or
// wrong leaves the designed defaults below in force.

#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/FieldList.h"
#include "core/Reports.h"
#include "game/shop/ShopTypes.h"

struct Lease {
    int32_t daysLeft = 0;  // days the running lease still lasts; 0: not running
    int32_t cost = 0;      // today's price
    bool selected = false;
};
// A lease as the save (by the type's place in the list) and the reports write it.
inline constexpr auto kLeaseFields = fieldList(fieldIn("daysLeft", &Lease::daysLeft, 0, kMaxCount, kSaved | kInReports),
                                               fieldIn("cost", &Lease::cost, 0, INT32_MAX, kSaved | kInReports),
                                               field("selected", &Lease::selected, kSaved | kInReports));

class LeaseManager {
public:
    static constexpr const char* kPath = "Data/GlobalGC/Lease.json";
    static constexpr int32_t kMaxLeaseCost = 1000000, kMaxLeaseDays = 365;
    static constexpr float kGrowth = 0.05f;  // price increase per standing shop of the type

    static LeaseManager& instance();

    std::array<int32_t, kTypeRows> baseCost{};
    std::array<int32_t, kTypeRows> duration{};
    std::array<Lease, kTypeRows> leases{};
    float growth = kGrowth;

    // The designed prices and durations (the same as the shipped file).
    void setDefaults();
    // Reads prices and durations from a parsed document; a document of the
    // wrong shape, a missing or non-integer member, a negative price or a
    // duration below 1 changes nothing and says what is wrong in `problem`.
    bool read(const Json::Value& document, std::string& problem);
    // Reads the file; what goes wrong is one line naming the file, and the
    // defaults stand.
    void loadLeases(const std::string& path = kPath);
    // A new game: nothing leased, every price its base price.
    void resetLeases();
    // The end of a day, with the shops standing of each type: today's prices,
    // and one day off every running lease.
    void newDay(const std::array<int, kTypeRows>& shopsOfType);
    // The same, counting the shops of every station record.
    void newDay();
    // The price of what is chosen and not yet running.
    int totalCost() const;
    // After payment: what is chosen starts running, then every shop is
    // leased and opened, or not leased and closed, by its type.
    void commit();
    // A free lease for type t, unless it is chosen already.
    void makeFree(int t);
    bool isLeased(int t) const { return typeRowValid(t) && leases[std::size_t(t)].selected; }
    bool running(int t) const { return typeRowValid(t) && leases[std::size_t(t)].daysLeft > 0; }
    void toggle(int t) {
        if (typeRowValid(t)) leases[std::size_t(t)].selected = !leases[std::size_t(t)].selected;
    }

private:
    LeaseManager() {
        setDefaults();
        resetLeases();
    }
};

// The shops of each type over every station record.
std::array<int, kTypeRows> countShopsByType();
