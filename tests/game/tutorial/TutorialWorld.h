#pragma once
// The tutorial level "LT" of the built game, loaded and started without a
// window: its station "Tut1", the cut-scene, the interface and the outside
// view, from the game's own Data/. A cursor and an input record; game time
// runs in steps of 1/60 s.

#include <gtest/gtest.h>

#include "core/InputState.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/TheGame.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "game/shop/Leases.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationRecord.h"
#include "game/tutorial/TutorialState.h"
#include "graphics/Sprite.h"
#include "level/ObjectFactory.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

class TutorialWorld {
public:
    TutorialWorld() : folder_(ScratchFolder::BuiltData), world_("LT") {
        LeaseManager::instance().loadLeases();
        testing::internal::CaptureStdout();  // the pictures are not loaded here: their lines are expected
        world_.start();
        testing::internal::GetCapturedStdout();
        input_ = poolNew<InputState>();
        Service<InputState>::install(input_);
        mouse = &createEntity("Fac_Default", true, "mouse").get();
        mouse->info().archetypeName = "mouse";
        mouse->add<BoxCollider>();
        mouse->add<MouseBehaviour>();
        mouse->get<Transform>().sca = {0.5f, 0.5f, 0, 0};
        ui::setMouse(mouse);
    }
    ~TutorialWorld() {
        ui::setMouse(nullptr);
        Service<InputState>::install(nullptr);
        poolDelete(input_);
        tutorialDim() = false;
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
    // Game time runs until `seconds` have passed since the start.
    void runTo(double seconds) {
        while (world_.timer().gameTime < seconds) frame();
    }
    // Past the intro: the guide stands at step 0.
    void skipIntro() {
        runTo(4.2);
        ASSERT_NE(bubble(), nullptr);
    }
    double now() { return world_.timer().gameTime; }
    Scene& scene(const std::string& name) { return world_.scene(name); }
    Level& level() { return world_.current(); }
    StationBehaviour& station() { return tutorial().station.entity->get<StationBehaviour>(); }
    float& money() { return GlobalGC::instance().purse.money; }
    // A click waiting for the interface this frame.
    void press() { input_->keyState[vk::LButton] = KeyPressed; }
    void pointAt(float x, float y) { mouse->get<Transform>().trans = {x, y, 0, 0}; }
    // A button's action as its click would run it.
    void click(Entity& e) {
        press();
        e.get<Button>().action(e.get<Button>());
        input_->keyState[vk::LButton] = KeyUp;
    }
    bool clickable(Entity& e) { return e.has<BoxCollider>() && e.get<BoxCollider>().isactive_; }

    Entity* mouse = nullptr;

private:
    ScratchFolder folder_;
    LevelWorld world_;
    InputState* input_ = nullptr;
};
