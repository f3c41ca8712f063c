#include "game/station/StationStats.h"

#include <cstdio>
#include <map>

#include "ecs/EntityInfo.h"
#include "game/station/StationBehaviour.h"
#include "game/station/TrainBehaviour.h"
#include "game/station/VehicleBehaviour.h"
#include "game/station/WalkerAI.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "ui/Canvas.h"

namespace {
const char* trainState(const StationBehaviour& st) {
    if (!alive(st.currentTrain_) || !st.currentTrain_.entity->has<TrainBehaviour>()) return "none";
    const TrainBehaviour& t = st.currentTrain_.entity->get<TrainBehaviour>();
    if (t.broken) return "broken";
    if (t.minusPopulation_) return "departing";
    if (t.reachedStation_) return "standing";
    return "arriving";
}

// Passengers per state, by record key; prototypes are left out.
std::map<StationKey, std::map<int, int>> passengersByState() {
    std::map<StationKey, std::map<int, int>> out;
    const Level* prototypes = Levels::instance().defaultLevel;
    for (WalkerAI& w : ComponentStore<WalkerAI>::items()) {
        const EntityHandle& h = w.owner().info().handle;
        // A passenger already on its way out of the game is no longer counted.
        if (!h.level || h.level == prototypes || (h.scene && h.scene->leaving(h.id))) continue;
        out[StationTable::keyOf(w.owner())][w.machine.started() ? w.machine.id() : -1] += 1;
    }
    return out;
}
}  // namespace

void writeStationStats(Json::Value& stats) {
    Json::Value list(Json::arrayValue);
    auto states = passengersByState();
    for (auto& [key, r] : stationTable().records()) {
        Json::Value rec;
        rec["level"] = key.first;
        rec["scene"] = key.second;
        rec["population"] = r.population;
        rec["stranded"] = r.strandedCount;
        rec["happiness"] = r.happiness;
        rec["effects"] = Json::UInt(r.effects.size());
        rec["navigationNodes"] = Json::UInt(r.navigation.nodes.size());
        rec["trainsToday"] = r.today.trains;
        rec["ridersToday"] = r.today.riders;
        rec["visitsToday"] = r.today.visits;
        rec["vehicleRiders"] = r.vehicleRiders;
        if (alive(r.waitingVehicle) && r.waitingVehicle.entity->has<VehicleBehaviour>()) {
            const VehicleBehaviour& v = r.waitingVehicle.entity->get<VehicleBehaviour>();
            Json::Value w;
            w["capacity"] = v.capacity;
            w["reserved"] = v.reserved;
            w["riders"] = v.riders;
            w["parkedAt"] = v.parkedAt;
            rec["waitingVehicle"] = w;
        } else {
            rec["waitingVehicle"] = Json::nullValue;
        }
        Json::Value stations(Json::arrayValue);
        for (const EntityHandle& h : r.stations) {
            if (!alive(h) || !h.entity->has<StationBehaviour>()) continue;
            const StationBehaviour& st = h.entity->get<StationBehaviour>();
            Json::Value s;
            s["name"] = st.stationName_;
            s["platformCount"] = st.platformCount_;
            s["boarded"] = st.trainCurr_;
            s["train"] = trainState(st);
            s["fare"] = st.moneyPerCus_;
            s["capacity"] = st.trainCapacity_;
            // What the station's display shows, as the player reads it.
            Entity& e = *h.entity;
            if (const TextDetails* t = stationDisplayText(e, "FareMoney")) s["fareText"] = t->text;
            if (const TextDetails* t = stationDisplayText(e, "TrainCap")) s["capacityText"] = t->text;
            if (const TextDetails* t = stationDisplayText(e, "Station")) s["placesText"] = t->text;
            if (e.has<DisplayComponent>()) s["displayOpen"] = e.get<DisplayComponent>().displaystatus_;
            stations.append(s);
        }
        rec["stations"] = stations;
        Json::Value byState(Json::objectValue);
        for (auto [state, n] : states[key]) byState[std::to_string(state)] = n;
        rec["passengersByState"] = byState;
        list.append(rec);
    }
    stats["stations"] = list;
}

std::string stationDigest() {
    std::string out;
    auto states = passengersByState();
    char line[160];
    for (auto& [key, r] : stationTable().records()) {
        std::snprintf(line, sizeof line, "%s/%s pop %d stranded %u happy %.6f effects %zu|", key.first.c_str(),
                      key.second.c_str(), r.population, r.strandedCount, double(r.happiness), r.effects.size());
        out += line;
        for (const EntityHandle& h : r.stations) {
            if (!alive(h) || !h.entity->has<StationBehaviour>()) continue;
            const StationBehaviour& st = h.entity->get<StationBehaviour>();
            std::snprintf(line, sizeof line, "platform %d boarded %d train %s fare %d cap %d|", st.platformCount_,
                          st.trainCurr_, trainState(st), st.moneyPerCus_, st.trainCapacity_);
            out += line;
        }
        for (auto [state, n] : states[key]) out += std::to_string(state) + ":" + std::to_string(n) + " ";
        out += "\n";
    }
    return out;
}
