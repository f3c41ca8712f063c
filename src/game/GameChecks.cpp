/*
 * Tests the purse and the day count first, then walks the station records, and returns at the
 * first value out of range. When several rules are broken, the order of the tests therefore
 * decides which one is named. For each record the station's own figures come before its station
 * entities, and those before its shops. The walk itself only reads, so it can run between frames
 * without changing the game.
 */
#include "game/GameChecks.h"

#include <sstream>

#include "ecs/Entity.h"
#include "game/controller/GlobalGC.h"
#include "game/shop/EconomyComponent.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationRecord.h"

namespace gamechecks {

namespace {
// Streams the parts one after another with no separator, so callers write their own spaces and
// colons. Numbers get the stream's default six significant digits: a happiness of 1.0000001 is out
// of range yet prints as 1.
template <typename... Parts>
std::string said(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}
}  // namespace

std::string firstBroken() {
    GlobalGC& gc = GlobalGC::instance();
    if (gc.purse.incomeTotal < 0) return said("purse: income total ", gc.purse.incomeTotal);
    if (gc.purse.expenseTotal < 0) return said("purse: expense total ", gc.purse.expenseTotal);
    if (gc.purse.pendingIncome < 0) return said("purse: pending income ", gc.purse.pendingIncome);
    if (gc.purse.pendingExpense < 0) return said("purse: pending expense ", gc.purse.pendingExpense);
    if (gc.daysPlayed < 0) return said("days played ", gc.daysPlayed);
    for (auto& [key, r] : stationTable().records()) {
        const std::string& scene = key.second;
        // Not a negated test: a happiness that is not a number fails it too.
        if (!(r.happiness >= 0.02f && r.happiness <= 1.0f)) return said(scene, ": happiness ", r.happiness);
        if (r.population < 0) return said(scene, ": population ", r.population);
        if (r.vehicleRiders < 0) return said(scene, ": vehicle riders ", r.vehicleRiders);
        if (r.today.trains < 0 || r.today.riders < 0 || r.today.visits < 0)
            return said(scene, ": day counts ", r.today.trains, " trains, ", r.today.riders, " riders, ",
                        r.today.visits, " visits");
        // The handle is tested before its entity is touched. A live entity without the component
        // breaks no rule and is passed over; the shops below are treated the same way.
        for (const EntityHandle& h : r.stations) {
            if (!alive(h)) return said(scene, ": a station of the record is gone");
            if (!h.entity->has<StationBehaviour>()) continue;
            const StationBehaviour& st = h.entity->get<StationBehaviour>();
            if (st.platformCount_ < 0) return said(scene, ": platform count ", st.platformCount_);
            if (st.trainCurr_ < 0) return said(scene, ": boarded riders ", st.trainCurr_);
            if (st.trainCapacity_ < 0) return said(scene, ": train capacity ", st.trainCapacity_);
        }
        for (const auto& [type, h] : r.shops) {
            if (!alive(h)) return said(scene, ": a shop of type ", type, " in the record is gone");
            if (!h.entity->has<EconomyComponent>()) continue;
            const EconomyComponent& shop = h.entity->get<EconomyComponent>();
            if (shop.users < 0) return said(scene, ": shop of type ", type, " has ", shop.users, " users");
            if (shop.takings < 0) return said(scene, ": shop of type ", type, " took ", shop.takings);
        }
    }
    return {};
}

}  // namespace gamechecks
