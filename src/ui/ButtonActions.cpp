#include "ui/ButtonActions.h"

#include <iostream>

#include "audio/SoundManager.h"
#include "ecs/EntityInfo.h"
#include "ecs/Hierarchy.h"
#include "engine/Engine.h"
#include "engine/FrameTimer.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "ui/Canvas.h"
#include "ui/Menus.h"
#include "ui/Picking.h"
#include "ui/SplashScreenScript.h"

namespace actions {

Entity* parentOf(Entity& e) {
    if (!e.has<ChildComponent>()) return nullptr;
    return e.get<ChildComponent>().parent.entity;
}

void report(const char* action, Button& button, const std::string& what) {
    std::cout << "Button \"" << action << "\" on " << button.owner().info().name << ": " << what << "; nothing done"
              << std::endl;
}

namespace {
void setSpeed(Button& button, double speed, const char* animation, const char* next) {
    if (FrameTimer* timer = Engine::instance().timer) timer->gameSpeed = speed;
    if (button.owner().has<Sprite>()) button.owner().get<Sprite>().setAnimation(animation);
    button.setAction(next, "");
}

// After a zoom has arrived the zoom button has nothing more to do; any other
// button left pending runs its own action then.
void runPending(void* pending) {
    Button* button = static_cast<Button*>(pending);
    if (!button || button->buttontype_ == "ZoomIn" || !button->action) return;
    button->action(*button);
}
}  // namespace

void changeLevel(Button& button) {
    Engine& engine = Engine::instance();
    const std::string name = button.buttondata_;
    if (name == "Quit") {
        if (engine.levelState) engine.levelState->state = LevelState::Quit;
        return;
    }
    SoundManager* sound = engine.sound;
    const bool tutorial = engine.currentLevel && engine.currentLevel->name() == "LT";
    if (tutorial) {
        if (name == "LM") {
            ui::dropCarried();
            // The leases are reset here.
            if (sound) {
                sound->crowdChannel().stop();
                sound->ambienceChannel().stop();
                sound->voiceChannel().stop();
                sound->resumeLevelChannels();
            }
            engine.changeLevel("LM");
        } else {
            // The tutorial's fade-out takes the level change over; until it
            // is there, the change happens at once.
            button.buttondata_ = name == "LM2" ? "LM" : name;
            engine.changeLevel(button.buttondata_);
        }
    } else {
        ui::dropCarried();
        if (sound) {
            sound->crowdChannel().stop();
            sound->ambienceChannel().stop();
            sound->voiceChannel().stop();
            sound->announcementChannel().stop();
        }
        if (engine.timer) engine.timer->gameSpeed = 1.0;
        // The leases, the festival and bought-event flags, the festival
        // fly-overs' subscriptions and the event log are reset here.
        engine.changeLevel(name);
    }
    ui::forgetOpenPanels();
}

void resume(Button& button) {
    flashIfAny(button.owner());
    Engine& engine = Engine::instance();
    if (engine.currentLevel) engine.resumeLevel();
}

void gameSpeed1(Button& button) { setSpeed(button, 1.0, "1XSpeed", "GameSpeed2"); }
void gameSpeed2(Button& button) { setSpeed(button, 2.0, "2XSpeed", "GameSpeed4"); }
void gameSpeed4(Button& button) { setSpeed(button, 4.0, "4XSpeed", "GameSpeed1"); }

void zoomIn(Button& button) {
    GraphicsClass* graphics = Engine::instance().graphics;
    if (!graphics) return;
    const Vec4& p = button.owner().get<Transform>().trans;
    graphics->startCameraMove(2.0f, {p.x, p.y, -30.0f});
    graphics->pendingAction = &button;
    graphics->pending = true;
    graphics->runPendingAction = runPending;
}

void nothing(Button&) {}

void changeSpriteInfo(Button& button) {
    Entity* parent = parentOf(button.owner());
    if (!parent || !parent->has<Sprite>()) return report("ChangeSpriteInfo", button, "no parent with a picture");
    parent->get<Sprite>().setAnimation(button.buttondata_);
}

void closeStationInfo(Button& button) {
    Entity* parent = parentOf(button.owner());
    Entity* grandparent = parent ? parentOf(*parent) : nullptr;
    if (!grandparent || !grandparent->has<DisplayComponent>())
        return report("CloseStationInfo", button, "no display two levels up");
    grandparent->get<DisplayComponent>().displaystatus_ = false;
}

}  // namespace actions

namespace {
ButtonAction notBuilt(const std::string& name) {
    return [name](Button& button) {
        std::cout << "Button action \"" << name << "\" is not built yet (" << button.owner().info().name << ")"
                  << std::endl;
    };
}

std::map<std::string, ButtonAction> makeTable() {
    using namespace actions;
    std::map<std::string, ButtonAction> t;
    // Every name the data may use, in the game's own order; the ones whose
    // parts of the game are not there yet say so when clicked.
    const char* names[] = {"ChangeLevel",      "ChangeScene",     "AddTrain",         "Quit",
                           "Resume",           "ChangeShopPanel", "DisplayMenu",      "RepairTrain",
                           "ExtinguishFire",   "CloseUI",         "GoToSceneUI",      "BuyEventUI",
                           "SellShop",         "ToggleEventLog",  "ChangeSceneUILog", "BuyEventLog",
                           "CloseLogUI",       "RepairShop",      "RepairFire",       "SpeedUpRepair",
                           "GoNextDay",        "SpawnObjects",    "BuildShop",        "ChangeSpeech",
                           "DisplayEventMenu", "GameSpeed1",      "GameSpeed2",       "GameSpeed4",
                           "IncreaseFare",     "DecreaseFare",    "IncreaseTrainCap", "ToggleLease",
                           "ConfirmLease",     "CheckSpawnLease", "ZoomIn",           "DisplayNewMenu",
                           "NewChangePanel",   "CloseLeaseTut",   "RemoveCutScene",   "Settings",
                           "BgmSettings",      "SfxSettings",     "CloseSettings",    "CloseStationInfo",
                           "ConfirmPanel",     "ConfirmNo",       "ChangeSpriteInfo", "ChangeInfoPanel",
                           "InfoChildSwap",    "InfoBut",         "Credits",          "CloseCredits",
                           "SkipSplashScr"};
    for (const char* name : names) t.emplace(name, notBuilt(name));
    const std::pair<const char*, void (*)(Button&)> built[] = {
        {"ChangeLevel", changeLevel},
        {"Quit", ui::openQuitPanel},
        {"Resume", resume},
        {"BuyEventUI", nothing},
        {"SpawnObjects", nothing},
        {"GameSpeed1", gameSpeed1},
        {"GameSpeed2", gameSpeed2},
        {"GameSpeed4", gameSpeed4},
        {"ZoomIn", zoomIn},
        {"Settings", ui::openSettings},
        {"BgmSettings", ui::bgmSettings},
        {"SfxSettings", ui::sfxSettings},
        {"CloseSettings", ui::closeSettings},
        {"CloseStationInfo", closeStationInfo},
        {"ConfirmPanel", ui::openConfirmPanel},
        {"ConfirmNo", ui::confirmNo},
        {"ChangeSpriteInfo", changeSpriteInfo},
        {"Credits", ui::openCredits},
        {"CloseCredits", ui::closeCredits},
        {"SkipSplashScr", skipSplashScreen},
    };
    for (const auto& [name, function] : built) t[name] = function;
    return t;
}
}  // namespace

const std::map<std::string, ButtonAction>& buttonActionTable() {
    static const std::map<std::string, ButtonAction> table = makeTable();
    return table;
}

const ButtonAction* findButtonAction(const std::string& name) {
    const auto& table = buttonActionTable();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}
