/*
 * Carries out button actions while the tutorial runs and moves its step counter on as they
 * succeed. The handlers share the state behind tutorial(): the station handle, the highlighted
 * entity, the lease panel, the clock and the first-train sequence. A handler that cannot act
 * returns before it changes money, leases or the step, so the player can press again.
 * increaseTrainCap only arms the first-train sequence, which the level's frame update then plays
 * out; closeLeaseTut and decreaseFare set their next step themselves.
 */
#include "game/tutorial/TutorialActions.h"

#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/basics/Economy.h"
#include "game/hud/GameActions.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "game/hud/LeasePanel.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopTypes.h"
#include "game/shop/ShutterBehaviour.h"
#include "game/station/StationBehaviour.h"
#include "game/tutorial/TutorialState.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"
#include "ui/Picking.h"

TutorialHooks& tutorialHooks() {
    static TutorialHooks hooks;
    return hooks;
}

namespace {
constexpr float kViewUpperEdge = 41.42f;
// Ids as LeaseManager::isLeased takes them; closeLeaseTut wants both leased before it accepts the
// tick.
constexpr int kFastFood = 1, kVendingMachine = 7;
constexpr Colour kRefusedColour{0.78f, 0.16f, 0.16f, 1.0f};

Entity* stationEntity() { return entityOf(tutorial().station); }

// Null once the station entity is gone or has no StationBehaviour, so callers test it before they
// take money or change the step.
StationBehaviour* tutorialStation() {
    Entity* e = stationEntity();
    return e && e->has<StationBehaviour>() ? &e->get<StationBehaviour>() : nullptr;
}

// The station's information closes and nothing of it can be clicked.
void closeStationDisplay(Entity& s) {
    if (Entity* panel = displayChild(s)) setVisible(*panel, false);
    // The flags are cleared along with the panel, so the component does not go on saying that its
    // display is open.
    if (s.has<DisplayComponent>()) {
        s.get<DisplayComponent>().displaystatus_ = false;
        s.get<DisplayComponent>().isactive_ = false;
    }
    setCollider(s, false);
    setSubtreeVisible(s, false);
    setSubtreeColliders(s, false);
}
}  // namespace

namespace tutorialActions {

void buildShop(const std::string& element) {
    // The old highlight is let go first, because highlightOnLayer puts another entity in its
    // place. An empty shop is switched through enableHighlightParent, anything else through its
    // own collider, and the new element is switched on in the same two ways.
    Entity* current = entityOf(tutorial().highlighted);
    if (current && current->info().archetypeName == "emptyshop")
        enableHighlightParent(false);
    else if (current)
        setCollider(*current, false);
    highlightOnLayer("UIMenuDisplay", element);
    if (element == "emptyshop")
        enableHighlightParent(true);
    else
        setCollider(tutorial().highlighted, true);
}

void increaseTrainCap(Button& button) {
    ui::claimClick();
    (void)button;
    GlobalGC& gc = GlobalGC::instance();
    StationBehaviour* st = tutorialStation();
    // The level starts the purse at 100, just the price: 100 passes the test and leaves 0, while
    // 99 would buy nothing.
    if (!st || gc.purse.money < 100.0f) return;
    gc.purse.money -= 100.0f;
    st->trainCapacity_ = 20;
    st->showCapacity();
    closeStationDisplay(st->owner());
    highlightToLayer("Tutorial3");
    showBackground(false);
    setBubbleClickable(false);
    if (Entity* b = bubble()) setVisible(*b, false);
    st->spawnTrain();
    // The shop the night will close gets the shutter it closes with.
    highlight("VendingMachineOP");
    // highlight leaves what it found in tutorial().highlighted. The name is checked in case that
    // is another entity, and shutterOf keeps a shop from getting a second shutter.
    Entity* shop = entityOf(tutorial().highlighted);
    if (shop && shop->info().archetypeName == "VendingMachineOP" && !shutterOf(*shop)) {
        const EntityHandle& at = shop->info().handle;
        spawn("Shutter", at.scene->name, [&](Entity& shutter) {
            attachChild(*shop, shutter, "Shutter");
            shutter.get<RelativeTransform>().relsca = shop->get<Transform>().sca;
        });
    }
    FirstTrainSequence& seq = tutorial().firstTrain;
    seq.armed = true;
    seq.trainSeen = seq.zoomedBack = false;
    if (const FrameTimer* timer = Service<FrameTimer>::get()) seq.start = timer->gameTime;
    // A wait this long never runs out, so stepFirstTrain goes by the train alone until it sets a
    // real wait of 3 seconds.
    seq.wait = 1e16;
    // This must follow the shutter's highlight above, which would otherwise replace the train as
    // the highlighted entity.
    tutorial().highlighted = st->currentTrain_;
}

void closeLeaseTut(Button& button) {
    ui::claimClick();
    LeaseManager& m = LeaseManager::instance();
    // The total covers all leases ticked, not just the two asked for, so extra ticks can make a
    // purse that would pay for the two fall short.
    const int total = m.totalCost();
    GlobalGC& gc = GlobalGC::instance();
    // A refused tick says why, on the line that asked.
    const char* refused = nullptr;
    if (!m.isLeased(kFastFood) || !m.isLeased(kVendingMachine))
        refused = "Not yet: lease the fast food and`the vending machine first";
    else if (gc.purse.money < float(total))
        refused = "The purse cannot pay all of these:`lease only the two";
    if (refused) {
        Entity* panel = entityOf(tutorial().leasePanel);
        if (TextDetails* hint = panel ? leaseHint(*panel) : nullptr) {
            hint->text = refused;
            hint->colour = kRefusedColour;
        }
        return;
    }
    // Payment comes before commit: when AddMoney refuses, the leases stay uncommitted and the
    // tutorial stays at its step. A total of 0 skips the payment and still commits.
    if (total > 0 && !AddMoney(-total)) return;
    m.commit();
    if (Entity* parent = actions::parentOf(button.owner())) destroyWithChildren(*parent);
    if (Entity* panel = entityOf(tutorial().leasePanel)) {
        Transform& t = panel->get<Transform>();
        t.speed = 60.0f;
        // The panel's height is taken off the view's edge with a margin of 10: a panel 20 high
        // goes to y = 41.42 - 20 - 10 = 11.42.
        t.moveTo(15.0f, kViewUpperEdge - t.sca.y - 10.0f, 0.0f, 0.0f);
    }
    setTutorialStep(13);
    playBubble();
    setBubbleClickable(false);
    showGuideAndBubble(false);
    // Seen from 22:30 the clock jumps ahead to 06:00; had the night already passed six, it would
    // keep its time.
    tutorial().clock.advanceTo(6, 0);
    tutorialDim() = false;
    if (StationBehaviour* st = tutorialStation())
        for (int i = 0; i < 3; ++i) st->spawnPassenger();
}

void decreaseFare(Button& button) {
    ui::claimClick();
    (void)button;
    StationBehaviour* st = tutorialStation();
    if (!st || tutorialStep() != 15) return;
    // The fare stops at 1, but the step is taken even then, so a fare already at its lowest cannot
    // hold up the tutorial.
    if (st->moneyPerCus_ > 1) --st->moneyPerCus_;
    st->showFare();
    closeStationDisplay(st->owner());
    highlightToLayer("Tutorial3");
    showBackground(false);
    setTutorialStep(16);
    playBubble();
    // The morning's first train: once it is in, the guide asks for a shop.
    st->spawnTrain();
}

void repaired() {
    // The line is asked for at any repair; only the one made at step 25 moves the tutorial on.
    say("Tutorial_24");
    if (tutorialStep() != 25) return;
    setTutorialStep(26);
    playBubble();
    showGuideAndBubble(true);
    setBubbleClickable(true);
}

void removeCutScene(Button& button) {
    ui::claimClick();
    const EntityHandle& h = button.owner().info().handle;
    // The entity is queued for destruction rather than destroyed here, as changeScene still needs
    // the button below.
    if (h.scene) h.scene->queueDestroy(h);
    gameactions::changeScene(button);
}

}  // namespace tutorialActions
