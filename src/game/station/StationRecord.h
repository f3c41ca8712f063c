#pragma once
// What all the stations of one station scene share: the open shops that
// passengers may choose, the stations, the walkable floors and stairs, the
// passenger counts and the station's happiness. One record per (level name,
// scene name) of an entity's EntityInfo, kept in the game controller's
// station table and created empty on its first lookup.
//
// Every reference a record holds is a checked handle: shops, stations,
// controllers and vehicles come and go while the record lives.

#include <cmath>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Vec4.h"
#include "ecs/Entity.h"

// A pending change of a station's happiness. Events keep a pointer to
// theirs while they run, so effects live in a list (stable addresses).
struct HappinessEffect {
    float value = 0.0f;
    bool permanent = false;
    // Nonzero on an event's effect: its end finds it by this number, since a
    // spent effect's place in the list may be taken by a new one.
    unsigned eventTag = 0;
};

// The walkable floors of a station scene: the stairs by the floor their
// position lies on, and the graph derived from them, rebuilt when dirty.
// A passenger's plan remembers the version it was made for and plans again
// when the version has moved on.
//
// The graph's nodes are the ends of the stairs; after a rebuild every pair
// of nodes has its shortest distance and its route (the node positions from
// the one to the other, both included), so a passenger's query is a search
// over the nodes of two floors and never a search of the graph.
struct StationNavigation {
    int version = 0;
    std::map<int, std::vector<EntityHandle>> floors;  // floorKey -> stairs entities (StairsBehaviour)
    bool dirty = true;

    std::vector<Vec4> nodes;                       // by node id
    std::map<int, std::vector<int>> nodesByFloor;  // floorKey of the node's own y -> node ids
    std::vector<double> distance;                  // [from * nodes + to]; infinite when unconnected
    std::vector<std::vector<Vec4>> routes;         // [from * nodes + to]; empty when unconnected
};

// The floor a height lies on: (y - 7.25) / 9 rounded down, so that every
// floor is 9 units tall. Rounded toward zero, the floor around 7.25 would be
// twice as tall and take in the shop row below the concourse: passengers
// then walked through the concourse's floor and climbed from the top of that
// row's stairs straight onto the platform.
inline int floorKey(float y) { return int(std::floor((y - 7.25f) / 9.0f)); }

struct StationRecord {
    std::multimap<int, EntityHandle> shops;  // shop type id -> open shop (EconomyComponent)
    std::vector<EntityHandle> stations;      // StationBehaviour entities, in the order they started
    StationNavigation navigation;
    int population = 0;           // passengers in the station
    unsigned strandedCount = 0;   // passengers wandering because the platform was full
    float happiness = 0.5f;       // kept in [0.02, 1]
    EntityHandle controller;      // the scene's LocalGameController
    EntityHandle waitingVehicle;  // the road vehicle waiting for riders
    int vehicleRiders = 0;        // passengers stopping vehicles have carried off
    std::list<HappinessEffect> effects;
    // What the day has brought so far, for the day's report: the trains that
    // collected, the riders they took and the completed shop visits. Zeroed
    // when the next day starts.
    struct DayCounts {
        int trains = 0;
        int riders = 0;
        int visits = 0;
    } today;
    // What the player has open in this scene: the button that last opened
    // the build menu, the build menu itself and the shop information panel
    // (each none when closed).
    EntityHandle menuButton;
    EntityHandle openMenu;
    EntityHandle openInfo;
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
    // Every record goes; what kept a record's address asks generation()
    // before it uses it again. Generations are never shared between tables,
    // so an address kept from the last game's table is not taken for one of
    // this game's.
    void clear() {
        records_.clear();
        generation_ = nextGeneration();
    }
    unsigned generation() const { return generation_; }
    std::map<StationKey, StationRecord>& records() { return records_; }

private:
    std::map<StationKey, StationRecord> records_;  // std::map: a record's address holds while it lives
    static unsigned nextGeneration();
    unsigned generation_ = nextGeneration();
};

// The table of the game being played (owned by the game object), or the
// menus' own outside any game.
StationTable& stationTable();

// A record kept by address across frames: asks the table again only when
// the table was cleared since.
class RecordRef {
public:
    // The record of the entity's scene, entered when absent. The key (two
    // names) is only worked out when the table has to be asked.
    StationRecord& lookup(const Entity& entity);
    // The same or null; never enters one (teardown, exits).
    StationRecord* find(const Entity& entity);

private:
    StationRecord* record_ = nullptr;
    unsigned generation_ = ~0u;
};

// The record's per-frame upkeep: the navigation rebuild when the floors
// changed, then happiness (unless the day is over) with its effects and the
// stranded penalty. `frameTime` is the real frame time in seconds.
void updateStationRecord(StationRecord& record, double frameTime);
// The happiness penalty per second of `stranded` wandering passengers.
float strandedPenalty(unsigned stranded);
