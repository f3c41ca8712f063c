/*
 * Runs the tutorial's steps: what each one says, shows and lets the player click. A click on the
 * bubble goes through changeSpeech(), which moves the counter on and calls enterStep(). Where the
 * player must act instead, the bubble is switched off and a hook from the station, the menus, the
 * building code or the overlay carries the tutorial on, sometimes by setting the counter itself
 * without enterStep(). These parts share the highlighted element and the open build menu kept in
 * tutorial(). enterTutorialSteps() connects the hooks.
 */
#include "game/tutorial/TutorialSteps.h"

#include "core/Console.h"
#include "ecs/EntityInfo.h"
#include "game/basics/Economy.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/LocalGameController.h"
#include "game/hud/Widgets.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/CreateComponent.h"
#include "game/hud/LeasePanel.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopBuilding.h"
#include "game/shop/ShopMenus.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "game/tutorial/TutorialActions.h"
#include "game/tutorial/TutorialState.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"
#include "ui/Picking.h"

namespace {
// The view's edges at the plane of the interface.
constexpr float kViewLowerEdge = -41.42f;

StationBehaviour* tutorialStation() {
    Entity* e = entityOf(tutorial().station);
    return e && e->has<StationBehaviour>() ? &e->get<StationBehaviour>() : nullptr;
}

void bubbleOff() { setBubbleClickable(false); }

// The station lets itself be clicked, on the highlight layer, its
// information ready to open.
void highlightStation() {
    // The display flag set below arms stationFrame(), which waits for it together with the open
    // display and then clears it. Without it, opening the station at step 5 or 15 would have no
    // effect there.
    highlight("Station");
    highlightToLayer("Tutorial3");
    if (Entity* s = entityOf(tutorial().station)) {
        setCollider(*s, true);
        if (s->has<DisplayComponent>()) s->get<DisplayComponent>().isactive_ = true;
    }
}

// The build button of the open build menu that puts `shop` on the cursor.
Entity* buildButtonFor(const std::string& shop) {
    // Works from the menu that menuAction() stored, so it gives null until a menu has been opened
    // and again once that menu is gone.
    Entity* menu = entityOf(tutorial().buildMenu);
    if (!menu || !menu->has<ParentComponent>()) return nullptr;
    ParentComponent::Group* g = menu->get<ParentComponent>().getChildren("Panel");
    if (!g) return nullptr;
    for (ChildComponent* c : *g)
        if (c && c->owner().has<CreateComponent>() && c->owner().get<CreateComponent>().objectname == shop)
            return &c->owner();
    return nullptr;
}

// Every button of the build menu stops answering.
void menuUnclickable() {
    // Switches off the whole subtree, so the one button that should answer has to be highlighted
    // after this call, not before.
    if (Entity* menu = entityOf(tutorial().buildMenu)) setSubtreeColliders(*menu, false);
}

// The step 9 lease panel: it rises from below the view to the middle, and its
// tick goes on with the tutorial instead of the day.
void openTutorialLeasePanel() {
    LeaseManager::instance().newDay();
    Entity* panel = spawn("LeasePanel", levelnames::kInterfaceScene, [](Entity& p) {
        Transform& t = p.get<Transform>();
        // The panel starts its own sca.y below the lower edge: with a sca.y of 10 it begins at
        // -41.42 - 10 = -51.42 and then climbs to 2.
        t.trans.y = kViewLowerEdge - t.sca.y;
        t.trans.x += 15.0f;
    });
    if (!panel) return;
    // Only the "TickButton" entries of the group get the tutorial's action; the other children
    // keep theirs.
    if (panel->has<ParentComponent>())
        if (ParentComponent::Group* g = panel->get<ParentComponent>().getChildren("Panel"))
            for (ChildComponent* c : *g)
                if (c && c->owner().info().archetypeName == "TickButton" && c->owner().has<Button>())
                    c->owner().get<Button>().setAction("CloseLeaseTut", "");
    // The guide's words stay written on the panel for whoever cannot hear them.
    if (TextDetails* hint = leaseHint(*panel)) hint->text = tutorialActions::kLeaseAsk;
    Transform& t = panel->get<Transform>();
    t.speed = 60.0f;
    t.moveTo(15.0f, 2.0f, 0.0f, 0.0f);
    tutorial().leasePanel = panel->info().handle;
}
}  // namespace

namespace tutorialSteps {

void changeSpeech(Button& button) {
    // The click is claimed before the step is checked, so it counts as used even when the counter
    // does not move.
    ui::claimClick();
    const int step = tutorialStep();
    // The last step has been taken: the level is on its way out.
    if (step < 0 || step >= kTutorialSteps - 1) return;
    // The counter moves first because playBubble() keeps whatever frame it finds. enterStep()
    // comes last, so a step can still change the animation or hide the bubble. A click at step 30
    // gives 31, the last one; at 31 the check above stops further clicks.
    setTutorialStep(step + 1);
    playBubble(button.buttondata_.empty() ? "SpeechBubble" : button.buttondata_);
    enterStep(step + 1, &button);
}

// Steps without a case do nothing on entry. Some are reached by setTutorialStep() and never pass
// through here: 17 is set by stationFrame(), 18 by shopPicked(), 19 and 21 by shopBuilt(). Others,
// such as 13, 16 and 26, wait for a hook to act.
void enterStep(int step, Button* bubbleButton) {
    TutorialState& t = tutorial();
    GlobalGC& gc = GlobalGC::instance();
    switch (step) {
        case 1:
            guideMood("SMBlinkIcon");
            say("Tutorial_2");
            break;
        case 2:
            say("Tutorial_3");
            break;
        case 3:
            hush();
            // The way into the station becomes clickable and the guide steps aside; sceneChanged()
            // brings the guide back while the counter is still 3.
            if (Entity* out = entityOf(t.outStation)) {
                moveToLayer(*out, "Tutorial1");
                setCollider(*out, true);
            }
            showGuideAndBubble(false);
            break;
        case 4:
            guideMood("SMAnnoyingIcon");
            say("Tutorial_5");
            break;
        case 5:
            guideMood("SMBlinkIcon");
            say("Tutorial_6");
            // The bubble must not be clicked on past this step: the player has to open the
            // station, which stationFrame() watches for.
            bubbleOff();
            showBackground(true);
            highlightStation();
            break;
        case 7:
            say("Tutorial_7_1");
            break;
        case 8:
            guideMood("SMShockIcon");
            say("Tutorial_8");
            break;
        case 9:
            // While this flag is set, overlayClear() holds back the guide at step 13.
            tutorialDim() = true;
            gc.purse.money = 380;
            guideMood("SMHappyIcon");
            bubbleOff();
            showGuideAndBubble(false);
            openTutorialLeasePanel();
            say("Tutorial_9");
            break;
        case 10:
            say("Tutorial_9_1");
            break;
        case 11:
            say("Tutorial_NEW_1");
            break;
        case 12:
            say("Tutorial_NEW_2");
            break;
        case 14:
            guideMood("SMBlinkIcon");
            say("Tutorial_12");
            break;
        case 15:
            say("Tutorial_13");
            bubbleOff();
            showBackground(true);
            highlightStation();
            break;
        case 20:
            say("Tutorial_18");
            // The button is looked up in the build menu stored at step 17. If that menu is gone,
            // nothing new is highlighted.
            if (Entity* tile = buildButtonFor("FastFoodOP")) highlightEntity(*tile);
            playBubble();
            bubbleOff();
            break;
        case 22:
            guideMood("SMBlinkIcon");
            say("Tutorial_20");
            break;
        case 23:
            guideMood("SMHappyIcon");
            say("Tutorial_21");
            gc.purse.money = 4050;
            playBubble();
            if (StationBehaviour* st = tutorialStation()) st->breakdownPending_ = true;
            break;
        case 24:
            guideMood("SMAnnoyingIcon");
            say("Tutorial_22");
            // Only the bubble is hidden; the guide stays in view with its new mood.
            if (Entity* b = bubble()) setVisible(*b, false);
            break;
        case 25:
            bubbleOff();
            if (Entity* b = bubble()) setVisible(*b, false);
            break;
        case 27:
            // The events the player can buy: the menu is all that answers
            // until one is bought.
            guideMood("SMBlinkIcon");
            bubbleOff();
            if (Entity* menu = entityOf(t.eventMenu)) {
                setVisible(*menu, true);
                // eventMenuFrame() acts only when this flag is set and the menu's display is open,
                // so this arms it.
                if (menu->has<DisplayComponent>()) menu->get<DisplayComponent>().isactive_ = true;
                highlightEntity(*menu);
            }
            break;
        case 28:
            say("Tutorial_26");
            break;
        case 29:
            say("Tutorial_27");
            break;
        case 30:
            guideMood("SMHappyIcon");
            say("Tutorial_28");
            break;
        case 31:
            hush();
            // The bought stalls are cleared and the finished hook is called before the level
            // change is asked for. Without a bubble button all of this still runs, but no level
            // change follows.
            gc.clearBoughtStalls();
            showGuideAndBubble(false);
            if (FadeOutBehaviour* o = entityOf(t.overlay) ? &t.overlay.entity->get<FadeOutBehaviour>() : nullptr)
                o->pendingSceneChange = {};
            if (tutorialHooks().finished) tutorialHooks().finished();
            if (bubbleButton) actions::changeLevel(*bubbleButton);
            break;
        default:
            break;
    }
}

// The step alone decides, not the scene that was entered: at 0 the intro gives way to the first
// line, at 3 the player has arrived at the station. The counter does not move in either case; the
// bubble becomes clickable and the next click does that.
void sceneChanged(const std::string& target) {
    (void)target;
    const int step = tutorialStep();
    if (step == 0) {
        setBubbleClickable(true);
        say("Tutorial_1");
    } else if (step == 3) {
        showGuideAndBubble(true);
        setBubbleClickable(true);
        showBackground(false);
        if (StationBehaviour* st = tutorialStation())
            for (int i = 0; i < 20; ++i) st->spawnPassenger();
        say("Tutorial_4");
    }
}

void stationFrame(Entity& stationEntity) {
    // The hook may be called for other stations, so the id must match the tutorial's, and the
    // stored handle must still be alive.
    if (stationEntity.info().handle.id != tutorial().station.id || !alive(tutorial().station)) return;
    const int step = tutorialStep();
    StationBehaviour& st = stationEntity.get<StationBehaviour>();
    if ((step == 5 || step == 15) && stationEntity.has<DisplayComponent>()) {
        DisplayComponent& d = stationEntity.get<DisplayComponent>();
        if (!d.displaystatus_ || !d.isactive_) return;
        bubbleOff();
        // Clearing the flag makes this run once per opening, although the step stays at 5 or 15 in
        // the following frames.
        d.isactive_ = false;
        setSubtreeVisible(stationEntity, true);
        // Everything in the station stops answering first; the one element of this visit is
        // switched on below. In the other order it would be switched off again.
        setSubtreeColliders(stationEntity, false);
        Entity* panel = displayChild(stationEntity);
        if (step == 5) {
            // The train capacity is what this visit is about.
            Entity* button = panel ? panelChild(*panel, 0) : nullptr;
            if (button) highlightEntity(*button);
        } else {
            if (panel) setVisible(*panel, true);
            // The second visit is about the button whose sprite shows "Minus", found by its
            // animation because the name "Button" alone does not tell it apart.
            highlightByAnimation("Button", "Minus");
            highlightToLayer("Tutorial3");
            setCollider(tutorial().highlighted, true);
        }
    } else if (step == 16 && st.trainIN_) {
        say("Tutorial_NEW_3");
        showGuideAndBubble(true);
        showBackground(true);
        highlight("TestBuildUI");
        highlightToLayer("Tutorial3");
        setCollider(tutorial().highlighted, true);
        GlobalGC::instance().purse.money = 155;
        // Setting 17 directly ends the wait for the train, so this branch does not run again in
        // the next frame. It has to come before playBubble(), which keeps the current frame.
        setTutorialStep(17);
        playBubble();
    }
}

void overlayClear(FadeOutBehaviour& overlay) {
    // Both conditions must hold: the bubble has reached step 13 and the dimming begun at step 9 is
    // over.
    if (tutorialStep() != 13 || tutorialDim()) return;
    setBubbleClickable(true);
    showGuideAndBubble(true);
    // The guide is shown again on each call, but the flag on the overlay lets the line start only
    // once.
    if (!overlay.tutorialLinePlayed) {
        overlay.tutorialLinePlayed = true;
        say("Tutorial_11");
    }
}

void menuAction(const char* action, Button& button) {
    const std::string name = action;
    const EntityHandle& h = button.owner().info().handle;
    // A button without a scene counts as outside the station.
    const bool inStation = h.scene && h.scene->name == levelnames::kTutorialStation;
    const int step = tutorialStep();
    if (name == "DisplayNewMenu" && inStation) {
        setCollider(tutorial().highlighted, false);
        // Away from step 17 the highlight just passes to "VendingMachine" and no build menu is
        // stored.
        if (step != 17) {
            highlightOnLayer("UIMenuDisplay", "VendingMachine");
            return;
        }
        highlightToLayer("UIMenuDisplay");
        if (Entity* hl = entityOf(tutorial().highlighted); hl && hl->has<DisplayComponent>())
            hl->get<DisplayComponent>().isactive_ = false;
        // The menu has to be stored before the next two calls, since both read it from tutorial().
        tutorial().buildMenu = openItemsOf(button.owner()).openMenu;
        // All buttons go off and then the one for "VendingMachineOP" comes back on, so it is the
        // only choice in the menu.
        menuUnclickable();
        if (Entity* tile = buildButtonFor("VendingMachineOP")) highlightEntity(*tile);
        playBubble();
        say("Tutorial_14");
    } else if (name == "NewChangePanel" && step == 26) {
        guideMood("SMBlinkIcon");
        tutorial().buildMenu = openItemsOf(button.owner()).openMenu;
        menuUnclickable();
        // Index 1 is the second entry of the group; it alone is switched back on.
        if (Entity* menu = entityOf(tutorial().buildMenu))
            if (Entity* second = panelChild(*menu, 1)) highlightEntity(*second);
    }
}

// Picking at step 17 moves the counter to 18. Picking at step 20 leaves it at 20, and shopBuilt()
// moves it on once the shop stands.
void shopPicked(Entity& buildButton) {
    if (!inTutorial()) return;
    const int step = tutorialStep();
    if (step != 17 && step != 20) return;
    // The button stays off while the shop is held; dropped() switches it on again.
    setCollider(buildButton, false);
    if (step == 17) {
        setTutorialStep(18);
        playBubble();
    }
    // The plot to build on: the next free one, its row open to the click.
    highlightOnLayer("UIMenuDisplay2", "emptyshop");
    // The row is found through the highlighted plot, so the plot must already have been chosen by
    // the line above.
    enableHighlightParent(true);
    if (step == 17) say("Tutorial_15");
}

// Building elsewhere is not limited. In the tutorial's station a shop is accepted only at step 18
// or 20, only of the matching kind, and only if `first` is the highlighted plot: "FastFoodOP" at
// step 18 is refused even on the right plot.
bool buildAllowed(Entity& row, int first, const std::string& archetype) {
    if (!inTutorial()) return true;
    const EntityHandle& h = row.info().handle;
    if (!h.scene || h.scene->name != levelnames::kTutorialStation) return true;
    // Only the plot the guide points at takes the shop.
    Entity* plot = entityOf(tutorial().highlighted);
    const int step = tutorialStep();
    const bool rightShop = (step == 18 && archetype == "VendingMachineOP") || (step == 20 && archetype == "FastFoodOP");
    return rightShop && plot && row.has<BlockBehaviour>() && row.get<BlockBehaviour>().plot(first) == plot;
}

void shopBuilt(const std::string& archetype, int first) {
    if (!inTutorial()) return;
    const int step = tutorialStep();
    // The first shop belongs on plot 0 and the second on plot 1. Any other mix of shop, plot and
    // step leaves the tutorial as it is.
    if (archetype == "VendingMachineOP" && first == 0 && step == 18) {
        enableHighlightParent(false);
        // As enterStep() does not run for 19 or 21, their lines are spoken here. The bubble then
        // becomes clickable, and a click leads from 19 to 20 through enterStep().
        setTutorialStep(19);
        playBubble();
        say("Tutorial_16");
        setBubbleClickable(true);
    } else if (archetype == "FastFoodOP" && first == 1 && step == 20) {
        enableHighlightParent(false);
        setTutorialStep(21);
        playBubble();
        showBackground(false);
        guideMood("SMShockIcon");
        say("Tutorial_19");
        setBubbleClickable(true);
    }
}

// Makes no check of the step: the display flag set on entering step 27 is what arms it, and
// clearing that flag keeps it from repeating in later frames.
void eventMenuFrame() {
    Entity* menu = entityOf(tutorial().eventMenu);
    if (!menu || !menu->has<DisplayComponent>()) return;
    DisplayComponent& d = menu->get<DisplayComponent>();
    if (!d.displaystatus_ || !d.isactive_) return;
    // Open: it stays open, and of its buttons only the night market's answers.
    d.isactive_ = false;
    setCollider(*menu, false);
    Entity* panel = displayChild(*menu);
    if (!panel) return;
    // The whole panel goes off before its first button is switched on, or that button would be
    // lost too.
    setSubtreeColliders(*panel, false);
    // It stays on the panel's own layer: the highlight layer lies under it.
    if (Entity* market = panelChild(*panel, 0)) {
        tutorial().highlighted = market->info().handle;
        setCollider(*market, true);
    }
}

// The line is spoken for an event bought at any step; the menu is closed and the bubble freed only
// at step 27.
void eventBought() {
    say("Tutorial_25");
    if (tutorialStep() != 27) return;
    if (Entity* menu = entityOf(tutorial().eventMenu)) {
        setSubtreeVisible(*menu, false);
        if (menu->has<DisplayComponent>()) {
            // Both flags are cleared, so eventMenuFrame() does not take the closed menu for a
            // newly opened one.
            menu->get<DisplayComponent>().displaystatus_ = false;
            menu->get<DisplayComponent>().isactive_ = false;
        }
        setCollider(*menu, false);
        setSubtreeColliders(*menu, false);
        moveToLayer(*menu, "UIDisplay");
    }
    tutorial().highlighted = EntityHandle();
    guideMood("SMHappyIcon");
    // With the menu closed, the bubble is the way on: the next click takes step 27 to 28.
    setBubbleClickable(true);
}

void dropped(Entity& held) {
    const EntityHandle& h = held.info().handle;
    if (!inTutorial() || !h.scene || h.scene->name != levelnames::kTutorialStation) return;
    // The shop goes back; the guide's line about picking one starts over,
    // and the build button that gave it answers again.
    const int step = tutorialStep();
    // Going back to 17 lets shopPicked() treat the next pick like the first. At step 20 the
    // counter has not moved since the pick, so it needs no such reset.
    if (step == 18) {
        setTutorialStep(17);
        playBubble();
        // The row must be switched off before highlightEntity() runs: afterwards the highlight is
        // the build button, and its parent would be a different entity.
        enableHighlightParent(false);
        if (Entity* tile = buildButtonFor("VendingMachineOP")) {
            highlightToLayer("UIMenuDisplay");
            highlightEntity(*tile);
        }
    } else if (step == 20) {
        enableHighlightParent(false);
        if (Entity* tile = buildButtonFor("FastFoodOP")) {
            highlightToLayer("UIMenuDisplay");
            highlightEntity(*tile);
        }
    }
    // Spoken for a drop at any step, not only at 18 and 20.
    say("Tutorial_14");
}

}  // namespace tutorialSteps

// The hooks look up the state when they are called, so they can be entered before the level is
// loaded. The building hooks and the drop hook test for the tutorial themselves; the menu and
// event hooks are tested in the lambdas here; the overlay, scene and station hooks go by the step
// or the station's handle.
void enterTutorialSteps() {
    HudTutorialHooks& hud = hudTutorialHooks();
    hud.hour = [] { return tutorial().clock.hour; };
    hud.daylight = [] { return tutorial().clock.daylight; };
    hud.stationName = [] {
        StationBehaviour* st = tutorialStation();
        // An empty name tells the caller that the tutorial's station is not there.
        return st ? st->stationName_ : std::string();
    };
    hud.overlayClear = tutorialSteps::overlayClear;
    hud.sceneChanged = tutorialSteps::sceneChanged;
    stationHooks().tutorialFrame = tutorialSteps::stationFrame;
    menuTutorialHooks().step = [](const char* action, Button& button) {
        if (inTutorial()) tutorialSteps::menuAction(action, button);
    };
    BuildTutorialHooks& build = buildTutorialHooks();
    build.built = tutorialSteps::shopBuilt;
    build.picked = tutorialSteps::shopPicked;
    build.allowed = tutorialSteps::buildAllowed;
    ui::dropHook() = tutorialSteps::dropped;
    boughtEventHook() = [](LocalGameController&, int) {
        if (inTutorial()) tutorialSteps::eventBought();
    };
}
