#pragma once
// A station scene for the incidents: the fixture level "LS" with one
// station (its own spawning stopped), the scene's LocalGameController and a
// plot row "Block" at y = -15.5 of seven plots, the third of them stairs:
// plot i stands at x = 9i - 27. The fixture's shops are those of the shop
// tests ("FastFoodOP" cost 75, "VendingMachineOP" cost 40 and no room for
// passengers, "BarOP" two units, "CineOP" three); the event archetypes
// carry no pictures. The purse is the game controller's, 1000 to start.

#include <gtest/gtest.h>

#include "core/FrameTimer.h"
#include "ecs/EntityInfo.h"
#include "game/TheGame.h"
#include "game/basics/Economy.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/EventTables.h"
#include "game/incidents/LocalGameController.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/Combos.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopBuilding.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "level/Hierarchy.h"
#include "level/ObjectFactory.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/Button.h"

class EventWorld {
public:
    EventWorld() : folder_("events"), world_("LS") {
        stationHooks() = StationHooks();
        shopHooks() = ShopHooks();
        plotHooks() = PlotHooks();
        joinShopsAndPassengers();
        joinEventHooks();
        ComboTable::instance().clear();
        thegame::makeState();
        GlobalGC& gc = GlobalGC::instance();
        gc.purse.money = 1000.0f;
        gc.clock.dayCounter_ = 0;
        world_.start();
        for (SpawnTimer& t : station().timers) t.length = 1e9;
    }
    ~EventWorld() {
        stationHooks() = StationHooks();
        shopHooks() = ShopHooks();
        plotHooks() = PlotHooks();
        joinShopsAndPassengers();
        joinEventHooks();
        LeaseManager::instance().setDefaults();
        thegame::dropState();
    }

    void frame() {
        world_.timer().advance(1.0 / 60.0, false);
        world_.frame();
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i) frame();
    }
    Scene& scene() { return world_.scene("Sce1"); }
    StationRecord& record() { return stationTable().lookup({"LS", "Sce1"}); }
    LocalGameController& controller() {
        LocalGameController* c = controllerOf(record());
        if (!c) ADD_FAILURE() << "the scene has no controller";
        return *c;
    }
    StationBehaviour& station() { return entitiesOf(scene(), "Station").at(0)->get<StationBehaviour>(); }
    BlockBehaviour& row() { return entitiesOf(scene(), "Block").at(0)->get<BlockBehaviour>(); }
    Entity& plot(int i) { return *row().plot(i); }
    Entity* build(const std::string& archetype, int first, int last) {
        return buildShop(*entitiesOf(scene(), "Block").at(0), first, last, archetype);
    }
    float& money() { return GlobalGC::instance().purse.money; }
    // The child of `group` under `e`, or null.
    static Entity* child(Entity& e, const std::string& group) {
        if (!e.has<ParentComponent>()) return nullptr;
        ParentComponent::Group* g = e.get<ParentComponent>().getChildren(group);
        if (!g) return nullptr;
        for (ChildComponent* c : *g)
            if (c) return &c->owner();
        return nullptr;
    }
    // Presses the button hanging from `e` in `group`.
    static bool press(Entity& e, const std::string& group) {
        Entity* b = child(e, group);
        if (!b || !b->has<Button>()) return false;
        Button& button = b->get<Button>();
        return runButtonAction(button);
    }
    static bool runButtonAction(Button& button);
    LevelWorld& world() { return world_; }
    FrameTimer& timer() { return world_.timer(); }

private:
    ScratchFolder folder_;
    LevelWorld world_;
};

#include "core/NameTable.h"
#include "ui/ButtonActions.h"

inline bool EventWorld::runButtonAction(Button& button) {
    const ButtonAction* action = buttonActionTable().find(button.buttontype_);
    if (!action) return false;
    (*action)(button);
    return true;
}
