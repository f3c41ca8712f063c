/*
 * Decides when, where and how an incident strikes. randomTimerStep draws a kind once its delay has
 * run out and hands it to TriggerRandomEvent, which picks a controller from the station scenes in
 * play, takes the kind's `eventFree` flag and calls runEvent. From there the flag is runEvent's to
 * settle: a branch either leaves it taken while the incident lasts or gives it back, and a flag
 * left taken keeps TriggerRandomEvent from sending that station another. The controller's Update,
 * the repair code and endOfDay finish what is started here.
 */
#include "game/incidents/Incidents.h"

#include <map>
#include <string>

#include "audio/SoundManager.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/basics/Economy.h"
#include "game/controller/GlobalGC.h"
#include "game/news/NoticeTexts.h"
#include "game/incidents/EconomyHandlers.h"
#include "game/incidents/FireManager.h"
#include "game/basics/IncidentKind.h"
#include "game/incidents/IncidentTable.h"
#include "game/incidents/LocalGameController.h"
#include "game/shop/EconomyComponent.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationRecord.h"
#include "level/Level.h"
#include "level/LevelNames.h"

namespace {
// The stations in play by scene name: a record with a live first station
// whose scene runs, and a controller to run its incidents.
std::map<std::string, LocalGameController*> candidates() {
    // Keyed by scene name so that TriggerRandomEvent can look up the scene on view; the tutorial
    // station is kept out and so is never picked there.
    std::map<std::string, LocalGameController*> out;
    for (auto& [key, record] : stationTable().records()) {
        if (record.stations.empty() || !alive(record.stations.front())) continue;
        const Scene* scene = record.stations.front().scene;
        if (!scene || !scene->active || scene->name.empty() || scene->name == levelnames::kTutorialStation) continue;
        if (LocalGameController* c = controllerOf(record)) out[scene->name] = c;
    }
    return out;
}

// The shops of the record that are open now, in the record's order.
std::vector<Entity*> openShops(StationRecord& r) {
    std::vector<Entity*> out;
    for (auto& [type, h] : r.shops)
        if (alive(h) && h.entity->has<EconomyComponent>() && !h.entity->get<EconomyComponent>().closed)
            out.push_back(h.entity);
    return out;
}

Entity* pickOne(const std::vector<Entity*>& shops) {
    if (shops.empty()) return nullptr;
    return shops[randomBelow(uint32_t(shops.size()))];
}
}  // namespace

Entity* incidents::firstStation(LocalGameController& c) {
    StationRecord* r = c.record();
    if (!r) return nullptr;
    for (const EntityHandle& h : r->stations)
        if (alive(h) && h.entity->has<StationBehaviour>()) return h.entity;
    return nullptr;
}

void incidents::notice(LocalGameController& c, int kind) {
    Entity* st = firstStation(c);
    if (!st) return;
    if (SoundManager* sound = Service<SoundManager>::get())
        sound->playSound("Notification", false, false, false, false, false);
    const std::string name = st->get<StationBehaviour>().stationName_;
    // A grant's card ends in the amount, 300, where the other kinds end in the station's name.
    const std::string card =
        std::string(notices::textFor(kind).cardTitle) + (kind == int(Incident::Grant) ? std::to_string(kGrant) : name);
    const std::string scene = st->info().handle.scene ? st->info().handle.scene->name : "";
    GlobalGC::instance().eventLog.post(kind, card, scene, name);
}

void incidents::runEvent(LocalGameController& c, int kind) {
    // The flag was taken before the call, so turning the incident away has to give it back.
    if (GlobalGC::instance().clock.dayEnd_) {
        c.freeKind(kind);
        return;
    }
    StationRecord* r = c.record();
    Entity* station = firstStation(c);
    auto noShops = [&](const char* what) {
        console::line("Incident: ", what, " at a station without open shops; nothing happens");
        c.freeKind(kind);
    };
    switch (Incident(kind)) {
        case Incident::TrainBreakdown:
            if (!station) return c.freeKind(kind);
            economy::applyToStation(economy::kBreakdown, *station);
            notice(c, kind);
            c.addEffect(kind);
            return;
        case Incident::Maintenance: {
            Entity* shop = r ? pickOne(openShops(*r)) : nullptr;
            if (!shop) return noShops("maintenance");
            // repairKindOf tells a repair's kind by this list, and repairs::finish frees the kind
            // once the list is empty again.
            c.shopsUnderMaintenance.push_back(shop->info().handle);
            economy::applyToShop(economy::kMaintenance, *shop);
            notice(c, kind);
            c.addEffect(kind);
            return;
        }
        case Incident::Fire: {
            Entity* shop = r ? pickOne(openShops(*r)) : nullptr;
            if (!shop) return noShops("fire");
            fire::StartFire(c, *shop);
            notice(c, kind);
            c.addEffect(kind);
            return;
        }
        case Incident::PowerTrip: {
            // Only the shops that take passengers need the crew; the rest
            // stand dark but keep selling.
            for (Entity* shop : r ? openShops(*r) : std::vector<Entity*>{})
                if (economy::applyToShop(economy::kPowerTrip, *shop)) c.shopsUnderRepair.push_back(shop->info().handle);
            if (c.shopsUnderRepair.empty()) return noShops("power trip");
            notice(c, kind);
            c.addEffect(kind);
            return;
        }
        case Incident::ChiefExecutive:
            // Nobody arrives yet: the controller's Update sees these two flags, brings the visitor
            // in and adds the effect, or frees the kind if he does not come.
            c.visitDone = false;
            c.visitPending = true;
            notice(c, kind);
            return;
        case Incident::CapacityUpgrade:
            if (station) {
                // Update compares this day with the current one and takes the effect back when
                // they differ.
                c.upgradeDay = GlobalGC::instance().clock.dayCounter_;
                economy::applyToStation(economy::kCapacityUpgrade, *station);
                notice(c, kind);
                c.addEffect(kind);
                // The effect stays until tomorrow; the kind is free at once.
                c.eventFree[std::size_t(kind)] = true;
                return;
            }
            return c.freeKind(kind);
        case Incident::Grant:
            AddMoney(kGrant);
            notice(c, kind);
            c.eventFree[std::size_t(kind)] = true;
            return;
        default:
            c.freeKind(kind);
    }
}

bool incidents::TriggerRandomEvent(int kind, bool preferOnView) {
    if (kind < 0 || kind >= LocalGameController::kEventKinds) return false;
    const auto cands = candidates();
    if (cands.empty()) return false;
    LocalGameController* c = nullptr;
    GlobalGC& gc = GlobalGC::instance();
    if (preferOnView && gc.hasCurrentStation()) {
        auto it = cands.find(gc.currentKey.second);
        if (it != cands.end()) c = it->second;
    }
    if (!c) {
        auto it = cands.begin();
        // A map iterator has to be walked: with three candidates it moves on by 0, 1 or 2 steps.
        std::advance(it, randomBelow(uint32_t(cands.size())));
        c = it->second;
    }
    // One incident at a time in a station: the draw is lost.
    if (c->anyRunning()) return false;
    // Taken before runEvent, whose early exits free it again; taken afterwards, an incident that
    // came to nothing would hold the station until endOfDay.
    c->eventFree[std::size_t(kind)] = false;
    runEvent(*c, kind);
    return true;
}

namespace {
bool randomIncidents = true;
}

void incidents::setRandomIncidents(bool on) { randomIncidents = on; }

void incidents::randomTimerStep(GlobalGC& gc) {
    if (gc.clock.dayEnd_ || !randomIncidents) return;
    const double t = gameNow();
    if (t - gc.lastRandomEvent <= gc.nextRandomDelay) return;
    const Draw d = drawNext();
    // The clock restarts before the trigger and whatever its answer, so a draw lost to a busy
    // station waits out a whole new delay of 90 to 120 seconds.
    gc.nextRandomDelay = d.delay;
    gc.lastRandomEvent = t;
    TriggerRandomEvent(d.kind);
}

bool incidents::triggerForAutomation(int kind, std::string& why) {
    // Asked ahead of the trigger, whose plain false could not tell the two reasons apart.
    if (candidates().empty()) return why = "no station in play", false;
    if (!TriggerRandomEvent(kind, true)) return why = "an incident runs there already", false;
    return true;
}
