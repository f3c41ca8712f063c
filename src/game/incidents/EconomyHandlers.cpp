/*
 * Turns an event's number into a change on one shop or on the station. applyToShop and
 * applyToStation first check for the component they need, then switch on the key and return
 * whether the key did anything. The two closing keys share closeForRepair, which closes the shop,
 * sets its shutter going and hangs the repair button under it. The everyday key resets the
 * picture, the tint and the earnings boost.
 */
#include "game/incidents/EconomyHandlers.h"

#include <string>

#include "core/Console.h"
#include "ecs/EntityInfo.h"
#include "game/incidents/IncidentTable.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/ShopTypes.h"
#include "game/shop/ShutterBehaviour.h"
#include "game/station/StationBehaviour.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

namespace {
constexpr Colour kPowerTripDark{0.35f, 0.35f, 0.45f, 1.0f};

void playOpenLook(Entity& shop) {
    const ShopType* type = shopType(shop.get<EconomyComponent>().shopid_);
    if (type && shop.has<Sprite>()) shop.get<Sprite>().setAnimation(std::string(type->openAnimation));
}

void closeForRepair(Entity& shop) {
    EconomyComponent& economy = shop.get<EconomyComponent>();
    economy.Close();
    // The maintenance shutter of the shop's width comes down over it.
    if (ShutterBehaviour* shutter = shutterOf(shop)) shutter->maintenanceClosing = true;
    economy::attachRepairButton(shop);
}
}  // namespace

void economy::attachRepairButton(Entity& shop) {
    const EntityHandle& at = shop.info().handle;
    if (!at.scene || !shop.has<EconomyComponent>()) return;
    // Without its archetype the shop waits for midnight.
    spawn("RepairShop", at.scene->name, [&](Entity& button) {
        // The old group goes before the new button is attached, so a shop hit by a second event
        // shows one button and not two.
        if (shop.has<ParentComponent>()) shop.get<ParentComponent>().removeGroup("EconomyEvent");
        button.get<Transform>().trans = shop.get<Transform>().trans;
        attachChild(shop, button, "EconomyEvent");
        // The label is written once, here. The 0.1 must match the share that
        // eventactions::repairShop charges: a shop costing 250 shows the price of 25 and pays 25.
        if (button.has<FontComponent>() && !button.get<FontComponent>().records.empty())
            button.get<FontComponent>().records.front().text =
                incidents::priceText(0.1 * shop.get<EconomyComponent>().cost_);
    });
}

bool economy::applyToShop(int key, Entity& shop) {
    if (!shop.has<EconomyComponent>()) return false;
    EconomyComponent& economy = shop.get<EconomyComponent>();
    switch (key) {
        case kMaintenance:
            closeForRepair(shop);
            return true;
        case kPowerTrip:
            // Tested before anything is closed, so a shop that takes no passengers is left
            // untouched and the caller gets false.
            if (economy.capacity_ <= 0) return false;
            closeForRepair(shop);
            // The lights are out: the shop stands in the dark until repaired.
            if (shop.has<Sprite>()) shop.get<Sprite>().colour = kPowerTripDark;
            return true;
        case kVisitBoost:
            // The modifier is assigned, not multiplied, so boosts don't pile up: a visit after a
            // market leaves 1.1, not 1.32.
            economy.eventModifer_ = 1.1;
            economy.festivalBoost = true;
            return true;
        case kMarketBoost:
            economy.eventModifer_ = 1.2;
            economy.festivalBoost = true;
            return true;
        case kEveryday:
            playOpenLook(shop);
            // Full white takes off the dark tint of a power trip; on a shop with no tint it
            // changes nothing.
            if (shop.has<Sprite>()) shop.get<Sprite>().colour = {1, 1, 1, 1};
            economy.eventModifer_ = 1.0;
            economy.festivalBoost = false;
            return true;
        default:
            return false;
    }
}

bool economy::applyToStation(int key, Entity& station) {
    if (!station.has<StationBehaviour>()) return false;
    StationBehaviour& st = station.get<StationBehaviour>();
    switch (key) {
        case kBreakdown:
            st.breakdownPending_ = true;
            return true;
        case kCapacityUpgrade:
            // Each call adds one more place and nothing here limits or takes back the total. The
            // display is refreshed after the count so that it shows the new number.
            st.trainCapacity_ += 1;
            st.showCapacity();
            return true;
        default:
            return false;
    }
}
