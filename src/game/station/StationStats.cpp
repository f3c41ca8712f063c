/*
 * Reports on the stations by walking the station table's records, once as JSON and once as text
 * with one line per record. Both walks first take a passenger count from passengersByState(),
 * which scans the WalkerAI components, so a passenger whose key has no record appears in neither.
 * Station handles whose entity is gone, or has no StationBehaviour, are skipped.
 */
#include "game/station/StationStats.h"

#include <map>

#include "ecs/EntityInfo.h"
#include "core/FrameTimer.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationState.h"
#include "game/station/VehicleBehaviour.h"
#include "game/station/WalkerAI.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "ui/Canvas.h"

namespace {
// Passengers per state, by record key; prototypes are left out.
std::map<StationKey, std::map<int, int>> passengersByState() {
    std::map<StationKey, std::map<int, int>> out;
    const Level* prototypes = Levels::instance().defaultLevel;
    for (WalkerAI& w : ComponentStore<WalkerAI>::items()) {
        const EntityHandle& h = w.owner().info().handle;
        // A passenger already on its way out of the game is no longer counted.
        if (!h.level || h.level == prototypes || (h.scene && h.scene->leaving(h.id))) continue;
        // The machine's state id is the inner key, with -1 for a passenger whose machine was not
        // started. Two passengers in state 4 and one not started give {-1: 1, 4: 2}.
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
        writeFieldsIn(recordState(key, r), rec, kInStats);
        // The handle can outlive its vehicle, so it is checked before use; readers then get an
        // explicit null instead of a missing key.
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
            Json::Value s;
            writeFieldsIn(stationState(h.entity->get<StationBehaviour>(), gameNow()), s, kInStats);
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
        // Indexing adds an empty entry for a station without passengers, so its object comes out
        // empty. The map is a local copy, so nothing else sees the addition.
        for (auto [state, n] : states[key]) byState[std::to_string(state)] = n;
        rec["passengersByState"] = byState;
        list.append(rec);
    }
    stats["stations"] = list;
}

// A line holds the record's text, each station's text, both closed by "|", then pairs such as
// "-1:1 4:2 ". The pairs come from an ordered map, so equal counts give equal text.
std::string stationDigest() {
    std::string out;
    auto states = passengersByState();
    for (auto& [key, r] : stationTable().records()) {
        out += digestText(recordState(key, r)) + "|";
        for (const EntityHandle& h : r.stations) {
            if (!alive(h) || !h.entity->has<StationBehaviour>()) continue;
            out += digestText(stationState(h.entity->get<StationBehaviour>(), gameNow())) + "|";
        }
        for (auto [state, n] : states[key]) out += std::to_string(state) + ":" + std::to_string(n) + " ";
        out += "\n";
    }
    return out;
}
