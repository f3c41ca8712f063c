/*
 * Counts a repair down on the shop and ends it when the time is up. startTimer hangs a countdown
 * entity under the shop; its update takes off a second at a time, rewrites the number and at zero
 * calls repairs::finish. That asks repairKindOf whether the shop burns or which list holds it,
 * hands a fire to fire::putOut and otherwise ends the work at the shop, freeing the incident kind
 * with the last one. The controller's endOfDay calls finish directly, so it must also work before
 * a countdown has run out.
 */
#include "game/incidents/RepairTimer.h"

#include <algorithm>
#include <string>

#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/incidents/FireManager.h"
#include "game/basics/IncidentKind.h"
#include "game/incidents/LocalGameController.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/ShopTypes.h"
#include "game/shop/ShutterBehaviour.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

namespace {
bool takeFrom(std::vector<EntityHandle>& list, int32_t id) {
    const auto before = list.size();
    // Dead handles are swept out along with the one asked for, so a shop that is gone cannot keep
    // its list from becoming empty.
    std::erase_if(list, [id](const EntityHandle& h) { return !alive(h) || h.id == id; });
    return list.size() != before;
}
}  // namespace

Entity* EventTimerBehaviour::shop() const {
    if (!owner().has<ChildComponent>()) return nullptr;
    Entity* parent = owner().get<ChildComponent>().parentEntity();
    return parent && parent->has<EconomyComponent>() ? parent : nullptr;
}

void EventTimerBehaviour::show() {
    if (owner().has<FontComponent>() && !owner().get<FontComponent>().records.empty())
        owner().get<FontComponent>().records.front().text = std::to_string(remaining);
}

void EventTimerBehaviour::write(Json::Value& json) const {
    json["duration_"] = duration;
    json["activated_"] = activated;
}

void EventTimerBehaviour::update() {
    if (!activated) return;
    const double t = gameNow();
    // At most one second comes off per update, and the next is counted from this update; a long
    // frame therefore stretches the countdown instead of skipping numbers.
    if (remaining > 0 && t - lastTick > 1.0) {
        --remaining;
        lastTick = t;
        show();
    }
    if (remaining > 0) return;
    activated = false;
    Entity* s = shop();
    LocalGameController* c = s ? controllerOf(*s) : nullptr;
    // Has to stay the last step: finish removes the group this timer hangs in, so nothing of the
    // timer is touched after it.
    if (s && c) repairs::finish(*c, *s);
}

EventTimerBehaviour* repairs::startTimer(Entity& shop, int seconds) {
    const EntityHandle& at = shop.info().handle;
    if (!at.scene) return nullptr;
    // Without its archetype the repair is done at once.
    Entity* made = spawn("EventTimer", at.scene->name, [&](Entity& e) {
        // An earlier countdown goes first, so the shop shows one at a time.
        if (shop.has<ParentComponent>()) shop.get<ParentComponent>().removeGroup("EventTimer");
        const Vec4& p = shop.get<Transform>().trans;
        e.get<Transform>().trans = {p.x, p.y, p.z - 0.3f, 0.0f};
        attachChild(shop, e, "EventTimer");
        e.add<EventTimerBehaviour>();
    });
    if (!made) return nullptr;
    Entity& e = *made;
    EventTimerBehaviour& timer = e.get<EventTimerBehaviour>();
    timer.remaining = seconds;
    timer.duration = seconds;
    timer.lastTick = gameNow();
    timer.activated = true;
    timer.show();
    return &timer;
}

int repairs::repairKindOf(LocalGameController& c, const Entity& shop) {
    const int32_t id = const_cast<Entity&>(shop).info().handle.id;
    auto on = [id](const std::vector<EntityHandle>& list) {
        return std::any_of(list.begin(), list.end(), [id](const EntityHandle& h) { return alive(h) && h.id == id; });
    };
    // Fire comes first: a burning shop that is also on a list is put out before its other repair
    // ends.
    if (c.fire.isBurning(shop)) return int(Incident::Fire);
    if (on(c.shopsUnderMaintenance)) return int(Incident::Maintenance);
    if (on(c.shopsUnderRepair)) return int(Incident::PowerTrip);
    return -1;
}

void repairs::finish(LocalGameController& c, Entity& shop) {
    // Read before anything is removed, since the kind is known only from the lists and fires
    // cleared below.
    const int kind = repairKindOf(c, shop);
    if (shop.has<ParentComponent>()) shop.get<ParentComponent>().removeGroup("EventTimer");
    if (kind < 0) return;
    ++c.repairsFinished;
    if (kind == int(Incident::Fire)) {
        fire::putOut(c, shop);
        return;
    }
    EconomyComponent& economy = shop.get<EconomyComponent>();
    // The crew's bill comes with the end of the work; a purse that cannot
    // pay it now does not keep the shop shut for good: the repair bought
    // with the button stands.
    if (!economy.EndRepair()) {
        if (shop.has<ParentComponent>()) shop.get<ParentComponent>().removeGroup("EconomyEvent");
        if (const ShopType* type = shopType(economy.shopid_); type && shop.has<Sprite>())
            shop.get<Sprite>().setAnimation(std::string(type->openAnimation));
        economy.closed = false;
    }
    if (shop.has<Sprite>()) shop.get<Sprite>().colour = {1, 1, 1, 1};
    if (ShutterBehaviour* shutter = shutterOf(shop)) shutter->liftAfterRepair();
    const int32_t id = shop.info().handle.id;
    std::vector<EntityHandle>& list = kind == int(Incident::Maintenance) ? c.shopsUnderMaintenance : c.shopsUnderRepair;
    takeFrom(list, id);
    // After a power trip in three shops the kind is free at the third repair, not the first.
    if (list.empty() && !c.eventFree[std::size_t(kind)]) c.freeKind(kind);
}
