/*
 * Reports the state of the incidents in two forms: writeEventStats fills a JSON section to be read
 * by name, and eventDigest packs the state into one line of text. Both walk the station table and
 * pass over records without a controller. Both also draw on sceneControllerState for the
 * controller's own fields, so those are described in one place.
 */
#include "game/incidents/EventStats.h"

#include <json/json.h>

#include <sstream>

#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/LocalGameController.h"
#include "game/incidents/RepairTimer.h"
#include "game/incidents/SceneControllerState.h"
#include "game/station/StationRecord.h"
#include "level/Hierarchy.h"

namespace {
// The countdown on a shop's badge, or -1 without one.
int timerOf(Entity& shop) {
    // The first timer found in the group gives the answer. The result is also -1 when the group
    // exists but holds no timer, for example while a closed shop still waits to be paid for.
    if (!shop.has<ParentComponent>()) return -1;
    ParentComponent::Group* g = shop.get<ParentComponent>().getChildren("EventTimer");
    if (!g) return -1;
    for (ChildComponent* child : *g)
        if (child && child->owner().has<EventTimerBehaviour>())
            return child->owner().get<EventTimerBehaviour>().remaining;
    return -1;
}

Json::Value shopList(const std::vector<EntityHandle>& list) {
    Json::Value out(Json::arrayValue);
    for (const EntityHandle& h : list) {
        // A list may still hold a shop that has been destroyed; its entity must not be read, so it
        // is left out of the report.
        if (!alive(h)) continue;
        Json::Value s;
        s["shop"] = h.entity->info().name;
        s["timer"] = timerOf(*h.entity);
        out.append(s);
    }
    return out;
}
}  // namespace

void writeEventStats(Json::Value& stats) {
    GlobalGC& gc = GlobalGC::instance();
    Json::Value ev;
    // A point on the game clock, not a waiting time: a last event at 100 with a delay of 45 gives
    // 145.
    ev["nextRandomEventAt"] = gc.lastRandomEvent + gc.nextRandomDelay;
    Json::Value festivals(Json::arrayValue);
    // The flags say "free", so a false one means running. The index is the festival's own number:
    // [4] means that Christmas is on.
    for (int i = 0; i < GlobalGC::kFestivals; ++i)
        if (!gc.festivalFree[std::size_t(i)]) festivals.append(i);
    ev["festivalsRunning"] = festivals;
    // nextFestival is a place in the schedule; what is reported is the festival number stored
    // there.
    ev["nextFestival"] = gc.festivalSchedule[std::size_t(gc.nextFestival)];
    ev["globalHappinessRate"] = double(gc.globalHappinessRate);
    // The names go by position with boughtEventFree, so a new or moved flag needs its name at the
    // same place, and there must be at least kBoughtEvents of them.
    const char* names[] = {"pasarmalam", "superstar", "panicButton", "getai"};
    Json::Value bought;
    for (int i = 0; i < GlobalGC::kBoughtEvents; ++i) bought[names[i]] = gc.boughtEventFree[std::size_t(i)];
    ev["boughtEventAvailable"] = bought;
    Json::Value scenes(Json::arrayValue);
    for (auto& [key, r] : stationTable().records()) {
        LocalGameController* c = controllerOf(r);
        if (!c) continue;
        Json::Value s;
        s["scene"] = key.second;
        Json::Value running(Json::arrayValue);
        for (int k = 0; k < LocalGameController::kEventKinds; ++k)
            if (!c->eventFree[std::size_t(k)]) running.append(k);
        s["running"] = running;
        s["maintenance"] = shopList(c->shopsUnderMaintenance);
        s["powerTrip"] = shopList(c->shopsUnderRepair);
        Json::Value fires(Json::arrayValue);
        for (auto& [id, f] : c->fire.burning) {
            if (!alive(f.shop)) continue;
            Json::Value one;
            one["plot"] = f.shop.entity->info().name;
            one["spreading"] = f.spreading;
            one["timer"] = timerOf(*f.shop.entity);
            fires.append(one);
        }
        s["fires"] = fires;
        writeFieldsIn(sceneControllerState(*c), s, kInStats);
        int effects = 0;
        // A tag of 0 marks an unused place and is not counted: tags 0, 12, 0, 5 give 2.
        for (unsigned tag : c->effects) effects += tag != 0;
        s["effects"] = effects;
        scenes.append(s);
    }
    ev["stations"] = scenes;
    stats["events"] = ev;
}

std::string eventDigest() {
    GlobalGC& gc = GlobalGC::instance();
    std::ostringstream out;
    // Nine significant digits in place of the usual six, so 1234.56789 is written in full and not
    // as 1234.57; smaller differences in time then show in the digest.
    out.precision(9);
    // The random-event timer as the time since it last struck (a continued
    // game's clock starts again from nothing).
    out << gameNow() - gc.lastRandomEvent << ' ' << gc.nextRandomDelay << ' ' << gc.nextFestival;
    for (auto& [key, r] : stationTable().records()) {
        LocalGameController* c = controllerOf(r);
        if (!c) continue;
        // Each station's part opens with a bar. Its fires follow as the start time with the
        // spreading flag directly behind it, so a spreading fire begun at 12.5 adds "12.51". Any
        // change to this layout changes the digest of an unchanged game.
        out << '|' << key.second << ' ' << digestText(sceneControllerState(*c));
        for (auto& [id, f] : c->fire.burning) out << ' ' << f.start << f.spreading;
    }
    return out.str();
}
