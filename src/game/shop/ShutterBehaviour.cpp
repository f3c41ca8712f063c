/*
 * Drives the shutter's sprite and the closing of the shop beneath it. Requests such as requestSale
 * and comeDown close the shop and start the animation at once; update then carries the rest over
 * later frames, finishing a sale when the animation has ended and rolling up at hour 23. The flags
 * down, maintenanceClosing and sellRequested hold the state between frames, and a sale takes
 * precedence over the other two.
 */
#include "game/shop/ShutterBehaviour.h"

#include "game/controller/GlobalGC.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/ShopBuilding.h"
#include "game/shop/ShopTypes.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSheet.h"
#include "level/Hierarchy.h"

Entity* ShutterBehaviour::shop() const {
    if (!owner().has<ChildComponent>()) return nullptr;
    Entity* parent = owner().get<ChildComponent>().parentEntity();
    return parent && parent->has<EconomyComponent>() ? parent : nullptr;
}

ShutterBehaviour* shutterOf(Entity& shop) {
    if (!shop.has<ParentComponent>()) return nullptr;
    ParentComponent::Group* group = shop.get<ParentComponent>().getChildren("Shutter");
    if (!group) return nullptr;
    for (ChildComponent* child : *group)
        if (child && child->owner().has<ShutterBehaviour>()) return &child->owner().get<ShutterBehaviour>();
    return nullptr;
}

namespace {
// Restarts from frame 0 and sets isPlaying, which finished() reads; without that a sale could
// complete before the shutter had moved.
void roll(Entity& shutter, std::string_view animation) {
    if (!shutter.has<Sprite>()) return;
    Sprite& s = shutter.get<Sprite>();
    s.currFrameIndex = 0;
    s.isPlaying = true;
    s.playingOnce = true;
    s.setAnimation(std::string(animation));
    s.setVisible(true);
}

void rollUp(Entity& shutter, int size) {
    if (!shutter.has<Sprite>()) return;
    Sprite& s = shutter.get<Sprite>();
    s.currFrameIndex = 0;
    s.isPlaying = false;
    s.playingOnce = false;
    s.setAnimation(std::string(shutterAnimation(size)));
    s.setVisible(false);
}
}  // namespace

// A missing sprite, or an animation that is unknown or has no frames, counts as finished, so a
// sale can't wait forever on a picture that will never play.
bool ShutterBehaviour::finished() const {
    if (!owner().has<Sprite>()) return true;
    const Sprite& s = owner().get<Sprite>();
    const Animation* a = SpriteSheetRegistry::instance().find(s.currAnimation);
    return !a || a->frames.empty() || !s.isPlaying;
}

// Also returns false when no shop is above it. The sale itself happens later, in update.
bool ShutterBehaviour::requestSale() {
    Entity* s = shop();
    if (sellRequested || !s) return false;
    sellRequested = true;
    s->get<EconomyComponent>().closed = true;
    roll(owner(), shutterAnimation(s->get<EconomyComponent>().size()));
    down = true;
    return true;
}

void ShutterBehaviour::comeDown() {
    Entity* s = shop();
    if (!s || down) return;
    s->get<EconomyComponent>().closed = true;
    roll(owner(), shutterAnimation(s->get<EconomyComponent>().size()));
    down = true;
}

// Does nothing unless the shutter is down or about to come down. The shop's closed flag is not
// touched here.
void ShutterBehaviour::liftAfterRepair() {
    if (!maintenanceClosing && !down) return;
    if (sellRequested) return;  // a sale's shutter stays down until it completes
    Entity* s = shop();
    rollUp(owner(), s ? s->get<EconomyComponent>().size() : 1);
    down = maintenanceClosing = false;
}

void ShutterBehaviour::init() {
    if (Entity* s = shop()) rollUp(owner(), s->get<EconomyComponent>().size());
}

void ShutterBehaviour::update() {
    Entity* s = shop();
    if (!s) return;
    EconomyComponent& economy = s->get<EconomyComponent>();
    if (sellRequested) {
        if (!finished()) return;
        // Cleared before the sale is completed, so it can't be finished twice; the return keeps
        // the steps below away from a shop just sold.
        sellRequested = false;
        finishSale(*s);
        return;
    }
    // The down flag makes this start once; without it the animation would restart from frame 0 on
    // each update.
    if (maintenanceClosing && economy.closed && !down) {
        roll(owner(), maintenanceAnimation(economy.size()));
        down = true;
    }
    if (down && GlobalGC::instance().clock.hours_ == 23) {
        // The night's reset: the shutter rolls back up for the next day.
        rollUp(owner(), economy.size());
        down = maintenanceClosing = false;
    }
}
