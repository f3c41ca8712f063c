/*
 * Reads the state of shops, leases and build buttons and writes it out without changing the game.
 * writeShopStats and shopDigest walk the same station records and skip the same dead or incomplete
 * shops, the first giving named JSON fields and the second compact text, so a figure added to one
 * may belong in the other. writeBuildButtonStats works from the current level's scenes instead.
 */
#include "game/shop/ShopStats.h"

#include <sstream>

#include "ecs/EntityInfo.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/CreateComponent.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopTypes.h"
#include "game/station/StationRecord.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"

namespace {
int plotOf(Entity& shop, const EconomyComponent& e) {
    // -1 stands for a shop whose row is gone or is no plot row, so that the shop can still be
    // reported.
    if (!alive(e.row) || !e.row.entity->has<BlockBehaviour>()) return -1;
    return e.row.entity->get<BlockBehaviour>().indexOf(shop);
}
}  // namespace

void writeShopStats(Json::Value& stats) {
    Json::Value stations(Json::arrayValue);
    // A station without shops still gets its entry, with an empty array.
    for (auto& [key, record] : stationTable().records()) {
        Json::Value s;
        s["level"] = key.first;
        s["scene"] = key.second;
        Json::Value shops(Json::arrayValue);
        for (auto& [type, handle] : record.shops) {
            // A record may hold handles to shops that have since gone; they are passed over, not
            // removed.
            if (!alive(handle) || !handle.entity->has<EconomyComponent>()) continue;
            const EconomyComponent& e = handle.entity->get<EconomyComponent>();
            Json::Value shop;
            shop["type"] = type;
            // A type outside the table gives an empty archetype name, and the shop is still listed
            // under its number.
            const ShopType* t = shopType(type);
            shop["archetype"] = t ? std::string(t->archetype) : "";
            shop["size"] = e.size();
            shop["plot"] = plotOf(*handle.entity, e);
            shop["users"] = e.users;
            shop["capacity"] = e.capacity_;
            shop["closed"] = e.closed;
            shop["leased"] = e.leased;
            shop["combos"] = int(e.inCombo);
            shop["takings"] = e.takings;
            shops.append(shop);
        }
        // Json::Value copies on assignment, so the array is attached only once it is filled.
        s["shops"] = shops;
        // What the player has open in the scene: the build page and the guide page.
        s["openMenu"] = alive(record.openMenu) ? record.openMenu.entity->info().archetypeName : "";
        s["openInfo"] = alive(record.openInfo) ? record.openInfo.entity->info().archetypeName : "";
        stations.append(s);
    }
    stats["shops"] = stations;
    const LeaseManager& m = LeaseManager::instance();
    Json::Value leases(Json::arrayValue);
    // Starts at 1 as the type ids do. Within 1 .. kShopTypeCount shopType is never null, which is
    // why its result is used below without a check.
    for (int t = 1; t <= kShopTypeCount; ++t) {
        const Lease& l = m.leases[std::size_t(t)];
        Json::Value lease;
        lease["type"] = t;
        lease["archetype"] = std::string(shopType(t)->archetype);
        lease["baseCost"] = m.baseCost[std::size_t(t)];
        lease["duration"] = m.duration[std::size_t(t)];
        lease["cost"] = l.cost;
        lease["daysLeft"] = l.daysLeft;
        lease["selected"] = l.selected;
        leases.append(lease);
    }
    Json::Value manager;
    manager["leases"] = leases;
    manager["totalCost"] = m.totalCost();
    stats["leases"] = manager;
}

// Each station adds "|level/scene" and then its shops, with closed and leased written as two
// digits side by side. An open, unleased shop of type 2 at plot 4 with 3 users, 1 combo and
// takings of 50 reads " 2:4:3:00:1:50". Changing the order or the separators changes the digest of
// an unchanged state.
std::string shopDigest() {
    std::ostringstream out;
    for (auto& [key, record] : stationTable().records()) {
        out << '|' << key.first << '/' << key.second;
        for (auto& [type, handle] : record.shops) {
            if (!alive(handle) || !handle.entity->has<EconomyComponent>()) continue;
            const EconomyComponent& e = handle.entity->get<EconomyComponent>();
            out << ' ' << type << ':' << plotOf(*handle.entity, e) << ':' << e.users << ':' << e.closed << e.leased
                << ':' << int(e.inCombo) << ':' << e.takings;
        }
    }
    const LeaseManager& m = LeaseManager::instance();
    out << " leases";
    // Takes in every row of the lease table, where writeShopStats lists only the types 1 ..
    // kShopTypeCount.
    for (const Lease& l : m.leases) out << ' ' << l.cost << ':' << l.daysLeft << ':' << l.selected;
    return out.str();
}

void writeBuildButtonStats(Json::Value& stats) {
    Json::Value list(Json::arrayValue);
    Level* level = Levels::instance().currentLevel;
    // With no level the key is still written, as an empty array, so a reader can count on it.
    if (!level) return void(stats["buildButtons"] = list);
    for (Scene& scene : level->scenes()) {
        for (Entity& e : scene.entities) {
            if (!e.has<CreateComponent>()) continue;
            const CreateComponent& c = e.get<CreateComponent>();
            Json::Value b;
            b["scene"] = scene.name;
            b["shop"] = c.objectname;
            b["enabled"] = c.enabled;
            b["reason"] = c.reason;
            Json::Value lines(Json::arrayValue);
            bool shown = false;
            ParentComponent::Group* popups =
                e.has<ParentComponent>() ? e.get<ParentComponent>().getChildren("DisplayComponent") : nullptr;
            // A button without pop-ups has a null group, which ends the loop before its size is
            // asked for.
            for (std::size_t i = 0; popups && i < popups->size(); ++i) {
                if (!(*popups)[i]) continue;
                Entity& popup = (*popups)[i]->owner();
                if (!popup.has<FontComponent>()) continue;
                // One visible pop-up is enough to set this. The lines are gathered from hidden
                // pop-ups as well, so "popup" can hold text while "popupShown" is false.
                shown = shown || (popup.has<Sprite>() && popup.get<Sprite>().visible);
                for (const TextDetails& t : popup.get<FontComponent>().records) lines.append(t.text);
            }
            b["popupShown"] = shown;
            b["popup"] = lines;
            list.append(b);
        }
    }
    stats["buildButtons"] = list;
}
