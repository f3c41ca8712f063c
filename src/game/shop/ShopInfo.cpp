/*
 * Refreshes a shop's panel on every update from the state of the shop above it. The price comes
 * from saleAmount(), and one button switches between selling and repairing as the shop's closed,
 * leased and sale states change.
 */
#include "game/shop/ShopInfo.h"

#include <string>

#include "ecs/EntityInfo.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/ShopBuilding.h"
#include "game/shop/ShutterBehaviour.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "ui/Button.h"

namespace {
// Searches the panel's direct children in all groups and returns the first match; a button nested
// deeper is not found.
Entity* sellButton(Entity& panel) {
    if (!panel.has<ParentComponent>()) return nullptr;
    for (auto& [name, group] : panel.get<ParentComponent>().groups())
        for (ChildComponent* child : group)
            if (child && child->owner().info().archetypeName == "ButtonSell") return &child->owner();
    return nullptr;
}
}  // namespace

void ShopInfo::update() {
    Entity* shop = shopAbove(owner());
    if (!shop) return;
    const EconomyComponent& economy = shop->get<EconomyComponent>();
    // A closed shop shows "$0", since saleAmount() is 0 then.
    if (owner().has<FontComponent>() && !owner().get<FontComponent>().records.empty())
        owner().get<FontComponent>().records.front().text = "$" + std::to_string(economy.saleAmount());
    Entity* button = sellButton(owner());
    if (!button || !button->has<Button>()) return;
    const ShutterBehaviour* shutter = shutterOf(*shop);
    // Only a leased shop that is closed waits for a repair; one whose lease
    // has lapsed is closed for good and can only be sold.
    const bool repairing = economy.closed && economy.leased && !(shutter && shutter->sellRequested);
    // Closed and leased gives the repair action; closed without a lease, or with a sale requested,
    // gives the selling one.
    const std::string action = repairing ? "SpeedUpRepair" : "SellShop";
    Button& b = button->get<Button>();
    // Set only when it differs, and with the button's own data passed back so that the switch does
    // not lose it.
    if (b.buttontype_ != action) b.setAction(action, b.buttondata_);
    if (button->has<Sprite>()) {
        Sprite& s = button->get<Sprite>();
        const std::string picture = repairing ? "FTInfo" : "SellInfo";
        if (s.currAnimation != picture) s.setAnimation(picture);
    }
}
