#pragma once
// A station scene with a row of shop plots to build on: the fixture level
// "LS" of the station tests (one station, stairs) and a plot row "Block" at
// y = -15.5 of five empty plots and a stairs plot, 54 units wide from
// x = -27, so plot i stands at x = 9i - 22.5. The fixture's shops:
// "FastFoodOP" (type 1, 1 unit, cost 75, 3.5 a visit), "VendingMachineOP"
// (type 7, 1 unit, cost 40), "BarOP" (type 5, 2 units, cost 131) and
// "CineOP" (type 6, 3 units, cost 240), each with a shutter and an
// information panel. A cursor and an input record; the purse is the game
// controller's, the combo table starts empty and no lease is chosen.

#include <gtest/gtest.h>

#include "core/InputState.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/TheGame.h"
#include "game/controller/GlobalGC.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/Combos.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopBuilding.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "graphics/Sprite.h"
#include "level/ObjectFactory.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/BoxCollider.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

class ShopWorld {
public:
    ShopWorld() : folder_("shop"), world_("LS") {
        stationHooks() = StationHooks();
        plotHooks() = PlotHooks();
        joinShopsAndPassengers();
        ComboTable::instance().clear();
        thegame::makeState();
        GlobalGC::instance().purse.money = 1000.0f;
        world_.start();
        input_ = poolNew<InputState>();
        Service<InputState>::install(input_);
        mouse = &createEntity("Fac_Default", true, "mouse").get();
        mouse->info().archetypeName = "mouse";
        mouse->add<BoxCollider>();
        mouse->add<MouseBehaviour>();
        mouse->get<Transform>().sca = {0.5f, 0.5f, 0, 0};
        ui::setMouse(mouse);
    }
    ~ShopWorld() {
        ui::setMouse(nullptr);
        Service<InputState>::install(nullptr);
        poolDelete(input_);
        plotHooks() = PlotHooks();
        ComboTable::instance().clear();
        LeaseManager::instance().setDefaults();
        thegame::dropState();
    }

    void frame() {
        world_.timer().advance(1.0 / 60.0, false);
        world_.frame();
        input_->keyState[vk::LButton] = KeyUp;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    Scene& scene() { return world_.scene("Sce1"); }
    Entity& rowEntity() { return *entitiesOf(scene(), "Block").at(0); }
    BlockBehaviour& row() { return rowEntity().get<BlockBehaviour>(); }
    StationRecord& record() { return stationTable().lookup({"LS", "Sce1"}); }
    float& money() { return GlobalGC::instance().purse.money; }
    // Builds `archetype` over first .. last as a click there would.
    Entity* build(const std::string& archetype, int first, int last) {
        return buildShop(rowEntity(), first, last, archetype);
    }
    // The archetype names of the row's entries ("" under a wide shop).
    std::vector<std::string> layout() {
        std::vector<std::string> out;
        for (int i = 0; i < row().plotCount(); ++i) {
            Entity* p = row().plot(i);
            out.push_back(p ? p->info().archetypeName : "");
        }
        return out;
    }
    // Puts a copy of `archetype` on the cursor, as a build button does.
    Entity& carry(const std::string& archetype) {
        Entity& e = *ObjectFactory::instance().instantiate(archetype, "Sce1", false);
        mouse->get<MouseBehaviour>().heldEntity = e.info().handle;
        return e;
    }
    void pointAt(float x, float y) { mouse->get<Transform>().trans = {x, y, 0, 0}; }
    void press() {
        input_->keyState[vk::LButton] = KeyPressed;
        input_->available[vk::LButton] = 1;
    }
    LevelWorld& world() { return world_; }

    Entity* mouse = nullptr;

private:
    ScratchFolder folder_;
    LevelWorld world_;
    InputState* input_ = nullptr;
};
