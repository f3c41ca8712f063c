#pragma once
// What all the stations of one station scene share: the open shops that
// passengers may choose, the stations, the walkable floors and stairs, the
// passenger counts and the station's happiness. One record per (level name,
// scene name) of an entity's EntityInfo, kept in the game controller's
// station table and created empty on its first lookup.
//
// Every reference a record holds is a checked handle: shops, stations,
// controllers and vehicles come and go while the record lives.

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ecs/Entity.h"

// A pending change of a station's happiness. Events keep a pointer to
// theirs while they run, so effects live in a list (stable addresses).
struct HappinessEffect {
    float value = 0.0f;
    bool permanent = false;
};

// The walkable floors of a station scene: the stairs by the floor their
// position lies on, and the graph derived from them, rebuilt when dirty.
// A passenger's plan remembers the version it was made for and plans again
// when the version has moved on.
struct StationNavigation {
    int version = 0;
    std::map<int, std::vector<EntityHandle>> floors;  // floorKey -> stairs entities (StairsBehaviour)
    bool dirty = true;
};

struct StationRecord {
    std::multimap<int, EntityHandle> shops;  // shop type id -> open shop (EconomyComponent)
    std::vector<EntityHandle> stations;      // StationBehaviour entities, in the order they started
    StationNavigation navigation;
    int population = 0;           // passengers in the station
    unsigned strandedCount = 0;   // passengers wandering because the platform was full
    float happiness = 0.5f;       // kept in [0.02, 1]
    EntityHandle controller;      // the scene's LocalGameController
    EntityHandle waitingVehicle;  // the road vehicle waiting for riders
    std::list<HappinessEffect> effects;
};

// (level name, scene name)
using StationKey = std::pair<std::string, std::string>;

// The game controller's table of records.
class StationTable {
public:
    // The record of the key, entered empty when absent.
    StationRecord& lookup(const StationKey& key) { return records_[key]; }
    // The record of the key, or null: for lookups that must never enter one
    // (teardown, reports).
    StationRecord* find(const StationKey& key) {
        auto it = records_.find(key);
        return it == records_.end() ? nullptr : &it->second;
    }
    // The key of an entity: its level's and its scene's names; empty names
    // for an entity in no scene.
    static StationKey keyOf(const Entity& entity);
    void clear() { records_.clear(); }
    std::map<StationKey, StationRecord>& records() { return records_; }

private:
    std::map<StationKey, StationRecord> records_;  // std::map: a record's address holds while it lives
};

// The one table of the game (owned by the game controller).
StationTable& stationTable();
