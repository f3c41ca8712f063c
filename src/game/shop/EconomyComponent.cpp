/*
 * Turns completed visits into money and keeps a shop's entry in its station's record in step with
 * the shop's life. Station code reaches a shop through the hooks that joinShopsAndPassengers()
 * installs; the sale hook runs sale(), which pays out what saleAmount() works out. init() enters
 * the shop under its type and exit() takes it out again, with registered_ pairing the two.
 */
#include "game/shop/EconomyComponent.h"

#include <cmath>

#include "core/Saturate.h"
#include "ecs/EntityInfo.h"
#include "game/basics/Economy.h"
#include "game/shop/ShopTypes.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

int EconomyComponent::size() const {
    if (size_ > 0) return size_;
    const Vec4& s = dependency<Transform>().sca;
    // A height of zero or less counts as one unit instead of being divided by. A picture 5 wide
    // and 10 high truncates to 0, which the next line raises to 1.
    const int n = s.y > 0.0f ? int(s.x / s.y) : 1;
    return n < 1 ? 1 : n;
}

int EconomyComponent::saleAmount() const {
    if (closed) return 0;
    double amount = moneyPerEntry_;
    if (inActiveCombo()) amount *= comboModifer_;
    if (festivalBoost) amount *= eventModifer_;
    // Truncated once, after both factors: 5 with two factors of 1.5 gives 11.25 and pays 11, where
    // truncating in between would pay 10.
    return int(std::floor(amount));
}

int EconomyComponent::sale() {
    const int amount = saleAmount();
    // When the purse refuses the money, neither the takings nor the day's visits change.
    if (closed || !AddMoney(amount)) return 0;
    takings = addClamped(takings, amount);
    if (StationRecord* record = stationTable().find(StationTable::keyOf(owner()))) ++record->today.visits;
    const EntityHandle& self = owner().info().handle;
    // The money is booked by now and the coin is only for show, so a missing scene or coin still
    // returns the full amount.
    if (!self.scene) return amount;
    Entity* coin = spawn("MoneyFeedback", self.scene->name);
    if (!coin) return amount;
    Transform& t = coin->get<Transform>();
    const Vec4& at = dependency<Transform>().trans;
    t.trans = {at.x, at.y + 4.0f, at.z - 0.1f, at.w};
    t.push(0.0f, 5.0f, 0.0f, 0.0f);
    return amount;
}

bool EconomyComponent::EndRepair() {
    // Paid before anything changes, so a refusal leaves the shop closed with its markers in place.
    // A cost of 255 gives 25.5 and charges 25.
    if (!AddMoney(-int(std::floor(0.1 * cost_)))) return false;
    if (owner().has<ParentComponent>()) {
        ParentComponent& p = owner().get<ParentComponent>();
        p.removeGroup("EconomyEvent");
        p.removeGroup("EventTimer");
    }
    if (const ShopType* type = shopType(shopid_); type && owner().has<Sprite>())
        owner().get<Sprite>().setAnimation(std::string(type->openAnimation));
    closed = false;
    return true;
}

void EconomyComponent::init() {
    const EntityHandle& self = owner().info().handle;
    // listed must be set before this runs, or the shop stays out of the record. registered_ keeps
    // a second call from entering it twice.
    if (registered_ || !listed || !self.level || self.level == Levels::instance().defaultLevel) return;
    stationTable().lookup(StationTable::keyOf(owner())).shops.emplace(shopid_, self);
    registered_ = true;
}

void EconomyComponent::exit() {
    if (!registered_) return;
    registered_ = false;
    // At teardown the record may be gone already: never enter a new one.
    StationRecord* record = stationTable().find(StationTable::keyOf(owner()));
    if (!record) return;
    const int32_t id = owner().info().handle.id;
    // Matched by entity id and not by type, since other shops of the same type may stand in the
    // record.
    std::erase_if(record->shops, [id](const auto& entry) { return entry.second.id == id; });
}

void joinShopsAndPassengers() {
    ShopHooks& h = shopHooks();
    h.closed = [](Entity& e) { return !e.has<EconomyComponent>() || e.get<EconomyComponent>().closed; };
    // Hands out the count itself so that callers can change it. Unlike the other hooks it has no
    // fallback: the entity must have an EconomyComponent.
    h.users = [](Entity& e) -> int& { return e.get<EconomyComponent>().users; };
    h.capacity = [](Entity& e) { return e.has<EconomyComponent>() ? e.get<EconomyComponent>().capacity_ : 0; };
    h.moneyPerEntry = [](Entity& e) {
        return e.has<EconomyComponent>() ? e.get<EconomyComponent>().moneyPerEntry_ : 0.0;
    };
    h.sale = [](Entity& e) { return e.has<EconomyComponent>() ? e.get<EconomyComponent>().sale() : 0; };
}
