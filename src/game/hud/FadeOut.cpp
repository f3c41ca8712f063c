/*
 * Fades a dark overlay in and out each frame and carries out scene and level changes behind it. A
 * request only stores names and sets fadePending; the update then raises the alpha to 1,
 * runDeferred makes the change, and the cleared flag lets the overlay fade back. In the game the
 * day's end comes before any waiting request, and dayEndLetsAct decides which buttons still work
 * then.
 */
#include "audio/SoundManager.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "game/basics/Line.h"
#include "graphics/GraphicsClass.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventHandler.h"
#include "ui/Picking.h"

// One flag for the whole program, handed out by reference; while it is true, updateTutorial
// darkens the overlay and keeps it dark.
bool& tutorialDim() {
    static bool dim = false;
    return dim;
}

HudTutorialHooks& hudTutorialHooks() {
    static HudTutorialHooks hooks;
    return hooks;
}

float FadeOutBehaviour::alpha() const { return owner().has<Sprite>() ? owner().get<Sprite>().colour.a : 0.0f; }

void FadeOutBehaviour::setAlpha(float a) {
    if (owner().has<Sprite>()) owner().get<Sprite>().colour.a = a;
}

bool FadeOutBehaviour::requestSceneChange(const Button& button) {
    // The first request wins: until runDeferred clears it, later clicks return false and leave its
    // target alone.
    if (pendingSceneChange.pending) return false;
    const EntityHandle& h = button.owner().info().handle;
    // The scene the button sits in becomes fromScene, the one to be hidden. Names are copied
    // because the button may be gone when the change runs.
    pendingSceneChange = {true, h.scene ? h.scene->name : std::string(), button.buttondata_};
    fadePending = true;
    return true;
}

bool FadeOutBehaviour::requestLevelChange(const Button& button) {
    if (pendingLevelChange) return false;
    pendingLevelChange = true;
    pendingLevel = button.buttondata_;
    fadePending = true;
    return true;
}

// The overlay starts opaque with nothing pending, so updateGame goes to its slowFadeBack branch
// and uncovers the game at half speed.
void FadeOutBehaviour::resetForGameStart() {
    pendingSceneChange = {};
    pendingLevelChange = false;
    pendingLevel.clear();
    fadePending = false;
    slowFadeBack = true;
    if (owner().has<Transform>()) owner().get<Transform>().trans = {0.0f, 0.0f, 1.0f, 0.0f};
    setAlpha(1.0f);
}

void FadeOutBehaviour::runDeferred() {
    // Copies: the change may destroy the level this overlay lives in.
    if (pendingSceneChange.pending) {
        const PendingSceneChange change = pendingSceneChange;
        pendingSceneChange = {};
        performSceneChange(change);
    }
    // Both kinds of change can wait at once; the scene change then runs first, on the level that
    // is about to be left.
    if (pendingLevelChange) {
        // The data "SpeechBubble" leads to the game level; any other text is taken as the level's
        // name.
        const std::string level = pendingLevel == "SpeechBubble" ? levelnames::kGame : pendingLevel;
        pendingLevelChange = false;
        pendingLevel.clear();
        Levels::instance().changeLevel(level);
    }
    fadePending = false;
}

// Outside the game level, or before the day's end, every button may act. After it, pause scene
// buttons still may; others must wait for full darkness and sit on one of the three panels listed
// below.
bool dayEndLetsAct(const Button& button) {
    GlobalGC& gc = GlobalGC::instance();
    Entity& owner = button.owner();
    const EntityHandle& h = owner.info().handle;
    if (!gc.clock.dayEnd_ || !h.level || h.level->name() != levelnames::kGame) return true;
    if (h.scene && h.scene->name == levelnames::kPauseScene) return true;
    if (alive(gc.fade) && gc.fade.entity->has<FadeOutBehaviour>() &&
        gc.fade.entity->get<FadeOutBehaviour>().alpha() < 1.0f)
        return false;
    int depth = 0;
    // Climbs from the button through its parents, so a button nested inside a panel counts too. At
    // most 16 entities are tested, which also ends a chain that loops.
    for (Entity* e = &owner; e && depth < 16; ++depth) {
        const int32_t id = e->info().handle.id;
        for (const EntityHandle* panel : {&gc.winScreen, &gc.leasePanel, &gc.stationUnlock})
            if (alive(*panel) && panel->id == id) return true;
        e = e->has<ChildComponent>() ? e->get<ChildComponent>().parentEntity() : nullptr;
    }
    return false;
}

void FadeOutBehaviour::update() {
    FrameTimer* t = Service<FrameTimer>::get();
    // Without a timer the step is 0 and the alpha stands still.
    const double d = t ? t->frameTime : 0.0;
    Level* level = owner().info().handle.level;
    const std::string name = level ? level->name() : std::string();
    if (name == levelnames::kGame)
        updateGame(d);
    else if (name == levelnames::kTutorial)
        updateTutorial(d);
}

void FadeOutBehaviour::updateGame(double d) {
    // With fadeSpeed 1 and a frame time of 0.25, the alpha needs four updates from 0 to 1, and
    // eight at half speed. It may overshoot either end, hence the comparisons with < and > rather
    // than equality.
    const float step = float(double(fadeSpeed) * d);
    float a = alpha();
    // Tested before fadePending: a change asked for at the day's end waits until dayEnd_ is
    // cleared, then runs at once because the overlay is already opaque.
    if (GlobalGC::instance().clock.dayEnd_) {
        BoxCollider* mouse = ui::mouseCollider();
        if (a < 1.0f) {
            // Nothing can be clicked while the day goes dark.
            if (mouse) mouse->isactive_ = false;
            setAlpha(a + step * 0.5f);
        } else {
            if (mouse) mouse->isactive_ = true;
            // Set while the screen is dark, so that the fade after the day's end runs at half
            // speed.
            slowFadeBack = true;
        }
    } else if (fadePending) {
        // The alpha was read before it is raised, so the change runs in the update after the one
        // that reached 1.
        if (a < 1.0f)
            setAlpha(a + step);
        else
            runDeferred();
    } else if (slowFadeBack) {
        if (a > 0.0f)
            setAlpha(a - step * 0.5f);
        else
            slowFadeBack = false;
    } else if (a > 0.0f) {
        setAlpha(a - step);
    }
}

void FadeOutBehaviour::updateTutorial(double d) {
    const float step = float(double(fadeSpeed) * d);
    const float a = alpha();
    // While dimmed, the early return holds back pending changes and the overlayClear hook as well.
    if (tutorialDim()) {
        if (a < 1.0f) setAlpha(a + step * 0.5f);
        return;
    }
    // Called on every update that finds the overlay clear, not just the first, so the hook has to
    // bear repeats.
    if (a <= 0.0f && hudTutorialHooks().overlayClear) hudTutorialHooks().overlayClear(*this);
    if (fadePending) {
        if (a < 1.0f)
            setAlpha(a + step);
        else
            runDeferred();
    } else if (a > 0.0f) {
        setAlpha(a - step * 0.5f);
    }
}

// ---------------------------------------------------------------- the scene change

namespace {

// The displays of a station close: its own information panel and the
// children of its group "DisplayComponent".
void closeDisplays(Entity& station) {
    if (station.has<DisplayComponent>()) station.get<DisplayComponent>().displaystatus_ = false;
    if (!station.has<ParentComponent>()) return;
    ParentComponent::Group* group = station.get<ParentComponent>().getChildren("DisplayComponent");
    if (!group) return;
    for (ChildComponent* child : *group)
        if (child && child->owner().has<DisplayComponent>())
            child->owner().get<DisplayComponent>().displaystatus_ = false;
}
}  // namespace

// The order matters: the old views are hidden first and the target is shown last, because the loop
// over the stations also hides the target's scene if it is already active.
void performSceneChange(const PendingSceneChange& change) {
    Level* level = Levels::instance().currentLevel;
    if (!level) return;
    if (GraphicsClass* g = Service<GraphicsClass>::get()) g->resetCamera();
    if (Scene* from = level->sceneNamed(change.fromScene)) from->visible = false;
    if (level->name() == levelnames::kGame) {
        // The displays of the view being left close, whichever scene's
        // button asked (a key asks through the outside view's buttons).
        GlobalGC& gc = GlobalGC::instance();
        // Read before SetCurrentStation below replaces the key; afterwards it would name the new
        // station and the old displays would stay open.
        const std::string onView = gc.hasCurrentStation() ? gc.currentKey.second : std::string();
        for (auto& [key, record] : stationTable().records()) {
            // The table is keyed by level and scene; records of other levels are left alone.
            if (key.first != level->name()) continue;
            for (const EntityHandle& s : record.stations)
                if (alive(s) && s.scene && (s.scene->name == change.fromScene || s.scene->name == onView))
                    closeDisplays(*s.entity);
            if (Scene* scene = level->sceneNamed(key.second))
                if (scene->active) scene->visible = false;
            if (Scene* out = level->sceneNamed(levelnames::kOutsideScene))
                if (out->active) out->visible = false;
        }
        if (change.target != levelnames::kOutsideScene)
            EventHandler<ButtonEvent>::instance().publish(ButtonEvent{"ChangeScene", change.target});
        GlobalGC::instance().SetCurrentStation(level->name(), change.target);
        // The day's news is built at the game's first scene change, when the interface stands.
        GlobalGC::instance().eventLog.build(*level);
    }
    if (level->name() == levelnames::kTutorial && hudTutorialHooks().sceneChanged)
        hudTutorialHooks().sceneChanged(change.target);
    Scene* target = level->sceneNamed(change.target);
    if (!target) {
        console::line("Scene change to \"", change.target, "\": no such scene in level \"", level->name(),
                      "\"; the interface stays");
    } else {
        target->active = target->visible = true;
    }
    // Done even when the target was not found, so the player keeps the interface.
    if (Scene* ui = level->sceneNamed(levelnames::kInterfaceScene)) ui->active = ui->visible = true;
    if (isStationScene(change.target))
        if (SoundManager* sound = Service<SoundManager>::get()) {
            sound->crowdChannel().setVolume(0.0f);
            sound->playSound("Crowd1", true, true, false, false, false);
        }
}
