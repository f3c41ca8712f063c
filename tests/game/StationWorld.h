#pragma once
// A station scene to test on: the fixture level "LS" with one station
// ("Fixture", capacity 3, fare 2, half height 3) on the platform floor at
// y = -10, one flight of stairs at x = 20 up from the entry floor (y = -19)
// and the archetypes a
// station makes. The controller's and the shops' hooks are the test's own.

#include <gtest/gtest.h>

#include "ecs/EntityInfo.h"
#include "game/TheGame.h"
#include "game/controller/GlobalGC.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationHooks.h"
#include "game/station/TrainBehaviour.h"
#include "game/station/WalkerAI.h"
#include "level/ObjectFactory.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"

class StationWorld {
public:
    StationWorld() : folder_("station"), world_("LS") {
        thegame::makeState();
        stationHooks() = StationHooks();
        shopHooks() = ShopHooks();
        setMoney(1000);
        world_.start();
    }
    ~StationWorld() {
        stationHooks() = StationHooks();
        shopHooks() = ShopHooks();
        vehicleHooks() = savedVehicleHooks_;
        thegame::dropState();
    }

    // Frames of 1/60 s.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i) frame();
    }
    void frame() {
        world_.timer().advance(1.0 / 60.0, false);
        world_.frame();
    }
    Scene& scene() { return world_.scene("Sce1"); }
    Entity& stationEntity() { return *entitiesOf(scene(), "Station").at(0); }
    StationBehaviour& station() { return stationEntity().get<StationBehaviour>(); }
    StationRecord& record() { return *stationTable().find({"LS", "Sce1"}); }
    // A new entity of `archetype` in the scene at (x, y), initialised.
    Entity& make(const std::string& archetype, float x, float y) {
        Entity& e = *ObjectFactory::instance().instantiate(archetype, "Sce1", false);
        e.get<Transform>().trans = {x, y, 0, 0};
        e.initComponents();
        return e;
    }
    // A started passenger of `kind` at (x, y).
    WalkerAI& passenger(float x, float y, int kind = 0) {
        Entity& e = make("Player", x, y);
        startPassenger(e, kind, 8.0f);
        return e.get<WalkerAI>();
    }
    std::vector<Entity*> all(const std::string& archetype) { return entitiesOf(scene(), archetype); }
    // Stops the station's own spawning, so that a test places everything itself.
    void quiet() {
        for (SpawnTimer& t : station().timers) t.length = 1e9;
    }
    FrameTimer& timer() { return world_.timer(); }

    // The game's purse, which the trains pay into and the repairs draw on.
    int money() const { return int(GlobalGC::instance().purse.money); }
    void setMoney(int amount) { GlobalGC::instance().purse.money = float(amount); }

private:
    VehicleHooks savedVehicleHooks_ = vehicleHooks();  // the game's, which a test may replace
    ScratchFolder folder_;
    LevelWorld world_;
};
