/*
 * Builds the shop part of the run's JSON reports and of the text digest from live game state.
 * Stations come from the station table, and each shop passes through shopState, so JSON and digest
 * read the same snapshot and differ only in the fields they pick. Leases come from the
 * LeaseManager. The build-button report walks the current level's entities instead. Nothing here
 * changes the game.
 */
#include "game/shop/ShopStats.h"

#include "ecs/EntityInfo.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/CreateComponent.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopState.h"
#include "game/shop/ShopTypes.h"
#include "game/station/StationRecord.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"

void writeShopStats(Json::Value& stats) {
    Json::Value stations(Json::arrayValue);
    for (auto& [key, record] : stationTable().records()) {
        Json::Value s;
        s["level"] = key.first;
        s["scene"] = key.second;
        Json::Value shops(Json::arrayValue);
        for (auto& [type, handle] : record.shops) {
            // A record can still hold the handle of a shop that is gone, so liveness is tested
            // before the entity is touched.
            if (!alive(handle) || !handle.entity->has<EconomyComponent>()) continue;
            Json::Value shop;
            writeFieldsIn(shopState(*handle.entity), shop, kInStats);
            shops.append(shop);
        }
        s["shops"] = shops;
        // What the player has open in the scene: the build page and the guide page.
        s["openMenu"] = alive(record.openMenu) ? record.openMenu.entity->info().archetypeName : "";
        s["openInfo"] = alive(record.openInfo) ? record.openInfo.entity->info().archetypeName : "";
        stations.append(s);
    }
    stats["shops"] = stations;
    const LeaseManager& m = LeaseManager::instance();
    Json::Value leases(Json::arrayValue);
    // Type ids start at 1, so row 0 of the tables is skipped; staying within 1 to 12 also keeps
    // shopType(t) from returning null below.
    for (int t = 1; t <= kShopTypeCount; ++t) {
        const Lease& l = m.leases[std::size_t(t)];
        Json::Value lease;
        lease["type"] = t;
        lease["archetype"] = std::string(shopType(t)->archetype);
        lease["baseCost"] = m.baseCost[std::size_t(t)];
        lease["duration"] = m.duration[std::size_t(t)];
        writeFieldsIn(l, lease, kLeaseFields, kInStats);
        leases.append(lease);
    }
    Json::Value manager;
    manager["leases"] = leases;
    manager["totalCost"] = m.totalCost();
    stats["leases"] = manager;
}

std::string shopDigest() {
    std::string out;
    for (auto& [key, record] : stationTable().records()) {
        // A station opens with a bar, so level "A" and scene "B" give "|A/B", followed by its
        // shops, each after a space.
        out += "|" + key.first + "/" + key.second;
        for (auto& [type, handle] : record.shops)
            if (alive(handle) && handle.entity->has<EconomyComponent>())
                out += " " + digestText(shopState(*handle.entity));
    }
    out += " leases";
    // Unlike the JSON table, this takes in every row of the lease table, also those that belong to
    // no shop type.
    for (const Lease& l : LeaseManager::instance().leases) out += " " + digestText(l, kLeaseFields);
    return out;
}

void writeBuildButtonStats(Json::Value& stats) {
    Json::Value list(Json::arrayValue);
    Level* level = Levels::instance().currentLevel;
    // With no level the key is still written, as an empty list.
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
            // The popups test in the condition covers a button without a parent component or
            // without that group; it then reports no lines and popupShown false.
            for (std::size_t i = 0; popups && i < popups->size(); ++i) {
                if (!(*popups)[i]) continue;
                Entity& popup = (*popups)[i]->owner();
                if (!popup.has<FontComponent>()) continue;
                // One visible pop-up is enough for true. The lines below are collected from hidden
                // pop-ups as well, so popupShown must be read along with them.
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
