#include "game/station/StationDay.h"

#include <vector>

#include "ecs/EntityInfo.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "game/station/TrainBehaviour.h"
#include "game/station/WalkerAI.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "ui/BoxCollider.h"
#include "ui/Canvas.h"

namespace {
template <class F>
void forEachStation(StationRecord& record, F&& f) {
    for (const EntityHandle& h : record.stations)
        if (alive(h) && h.entity->has<StationBehaviour>()) f(h.entity->get<StationBehaviour>());
}

template <class F>
void forEachShop(StationRecord& record, F&& f) {
    for (auto& [type, h] : record.shops)
        if (alive(h)) f(*h.entity);
}

// The scenes the record's stations stand in (one, as a rule).
std::vector<Scene*> scenesOf(StationRecord& record) {
    std::vector<Scene*> scenes;
    for (const EntityHandle& h : record.stations) {
        if (!alive(h) || !h.scene) continue;
        bool listed = false;
        for (Scene* s : scenes) listed = listed || s == h.scene;
        if (!listed) scenes.push_back(h.scene);
    }
    return scenes;
}
}  // namespace

void closeStationDisplays(Entity& station, bool clickable) {
    if (!station.has<ParentComponent>()) return;
    ParentComponent::Group* group = station.get<ParentComponent>().getChildren("DisplayComponent");
    if (!group) return;
    for (ChildComponent* child : *group) {
        if (!child) continue;
        Entity& display = child->owner();
        if (!display.has<DisplayComponent>()) continue;
        display.get<DisplayComponent>().displaystatus_ = false;
        if (display.has<BoxCollider>()) display.get<BoxCollider>().isactive_ = clickable;
    }
}

void stationsEndOfDay(StationRecord& record) {
    forEachStation(record, [](StationBehaviour& st) {
        closeStationDisplays(st.owner(), false);
        // A day's incidents changed how often passengers and trains come;
        // the next day starts from the station's own intervals.
        st.humanFactor_ = 1.0f;
        st.trainFactor_ = 1.0f;
    });
    // A shop's own end of the day, where one is set. The incidents end with
    // the scene's controller (repairs finish, fires go out, its lists empty)
    // and the festival hands every shop back its everyday prices; the game
    // controller's midnight calls both after this.
    if (ShopHooks& shops = shopHooks(); shops.endOfDay)
        forEachShop(record, [&](Entity& shop) { shops.endOfDay(shop); });
}

void stationsNewDay(StationRecord& record) {
    // The trains first: a train still standing at the platform must not
    // take riders or fares from a station whose counts are about to go.
    for (Scene* scene : scenesOf(record))
        for (Entity& e : scene->entities)
            if (e.has<TrainBehaviour>()) {
                TrainBehaviour& train = e.get<TrainBehaviour>();
                bool ours = false;
                for (const EntityHandle& h : record.stations)
                    ours = ours || (alive(h) && alive(train.station) && h.id == train.station.id);
                if (ours) train.retire();
            }
    forEachStation(record, [](StationBehaviour& st) {
        st.currentTrain_ = EntityHandle();
        st.trainCurr_ = 0;
        st.trainIN_ = false;
        st.platformCount_ = 0;
        // A breakdown planned for a train that never came goes with the
        // day's other incidents; the line is open again.
        st.breakdownPending_ = false;
        st.trainAllowed_ = true;
        closeStationDisplays(st.owner(), true);
    });
    // The passengers go, and nothing of them runs again before they do.
    for (Scene* scene : scenesOf(record))
        for (Entity& e : scene->entities)
            if (e.has<WalkerAI>()) e.get<WalkerAI>().sendHome();
    // What the passengers held in the shops and in the waiting vehicle.
    if (ShopHooks& shops = shopHooks(); shops.users) forEachShop(record, [&](Entity& shop) { shops.users(shop) = 0; });
    if (alive(record.waitingVehicle) && vehicleHooks().reserved)
        vehicleHooks().reserved(*record.waitingVehicle.entity) = 0;
}

void stationsRestoreScenery(StationRecord& record) {
    // Only the shop's own collider: the panels under it open with it.
    forEachShop(record, [](Entity& shop) {
        if (shop.has<BoxCollider>()) shop.get<BoxCollider>().isactive_ = true;
    });
    // The backgrounds a festival decorated got their pictures back at
    // midnight, with the rest of its decorations.
}
