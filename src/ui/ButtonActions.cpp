#include "ui/ButtonActions.h"

#include "audio/SoundManager.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "ui/Canvas.h"
#include "ui/Menus.h"
#include "ui/Picking.h"
#include "ui/SplashScreenScript.h"

namespace actions {

Entity* parentOf(Entity& e) {
    if (!e.has<ChildComponent>()) return nullptr;
    return e.get<ChildComponent>().parentEntity();
}

void report(const char* action, Button& button, const std::string& what) {
    console::line("Button \"", action, "\" on ", button.owner().info().name, ": ", what, "; nothing done");
}

namespace {
void setSpeed(Button& button, double speed, const char* animation, const char* next) {
    if (FrameTimer* timer = Service<FrameTimer>::get()) timer->gameSpeed = speed;
    if (button.owner().has<Sprite>()) button.owner().get<Sprite>().setAnimation(animation);
    button.setAction(next, "");
}

// After a zoom has arrived the zoom button has nothing more to do; any other
// button left pending runs its own action then.
void runPending(Button& button) {
    if (button.buttontype_ == "ZoomIn" || !button.action) return;
    button.action(button);
}
}  // namespace

void changeLevel(Button& button) {
    Levels& levels = Levels::instance();
    const std::string name = button.buttondata_;
    if (name == "Quit") {
        if (levels.levelState) levels.levelState->state = LevelState::Quit;
        return;
    }
    SoundManager* sound = Service<SoundManager>::get();
    const bool tutorial = levels.currentLevel && levels.currentLevel->name() == levelnames::kTutorial;
    if (tutorial) {
        if (name == levelnames::kMenu) {
            ui::dropCarried();
            // The leases the tutorial took are the game's to reset, in the
            // tutorial level's hooks; what its pause held plays on once the
            // level change takes the pause away (ui::leaveLevel).
            if (sound) {
                sound->crowdChannel().stop();
                sound->ambienceChannel().stop();
                sound->voiceChannel().stop();
            }
            levels.changeLevel(levelnames::kMenu);
        } else {
            // The tutorial's fade-out takes the level change over; without
            // one the change happens at once.
            button.buttondata_ = name == levelnames::kMenuAgain ? levelnames::kMenu : name;
            LevelChangeOverlay overlay = levelChangeOverlay();
            if (!overlay || !overlay(button)) levels.changeLevel(button.buttondata_);
        }
    } else {
        ui::dropCarried();
        if (sound) {
            sound->crowdChannel().stop();
            sound->ambienceChannel().stop();
            sound->voiceChannel().stop();
            sound->announcementChannel().stop();
        }
        if (FrameTimer* timer = Service<FrameTimer>::get()) timer->gameSpeed = 1.0;
        // What the game keeps per level (leases, festival and bought-event
        // flags, the fly-overs' subscriptions, the event log) is reset by the
        // game level's own hooks when it is freed.
        levels.changeLevel(name);
    }
    ui::forgetOpenPanels();
}

void resume(Button& button) {
    flashIfAny(button.owner());
    ui::resumeLevel();
}

void gameSpeed1(Button& button) { setSpeed(button, 1.0, "1XSpeed", "GameSpeed2"); }
void gameSpeed2(Button& button) { setSpeed(button, 2.0, "2XSpeed", "GameSpeed4"); }
void gameSpeed4(Button& button) { setSpeed(button, 4.0, "4XSpeed", "GameSpeed1"); }

void zoomIn(Button& button) {
    GraphicsClass* graphics = Service<GraphicsClass>::get();
    if (!graphics) return;
    const Vec4& p = button.owner().get<Transform>().trans;
    // Nothing is carried through a zoom.
    ui::dropCarried();
    graphics->startCameraMove(2.0f, {p.x, p.y, -30.0f});
    ui::waitForCamera(button.owner().info().handle, runPending);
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

LevelChangeOverlay& levelChangeOverlay() {
    static LevelChangeOverlay overlay = nullptr;
    return overlay;
}

NameTable<ButtonAction>& buttonActionTable() {
    static NameTable<ButtonAction> table("Button action");
    return table;
}

const ButtonAction* findButtonAction(const std::string& name) { return buttonActionTable().find(name); }

std::map<std::string, int>& buttonActionsRun() {
    static std::map<std::string, int> runs;
    return runs;
}
