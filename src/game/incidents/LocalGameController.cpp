/*
 * Keeps the state of one station scene's incidents and moves it on with time. Init enters the
 * controller in its station record, through which controllerOf finds it, and Exit takes it out.
 * Update, idle once the day has ended, spreads fires and plays out what was only marked as pending
 * or dated, such as the visit, the superstar's crowd and the capacity upgrade. Each happiness
 * effect is tied to its kind by a tag, so removeEffect can take back exactly what addEffect put
 * in; endOfDay settles what is still open.
 */
#include "game/incidents/LocalGameController.h"

#include <algorithm>

#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/CeoBehaviour.h"
#include "game/incidents/EconomyHandlers.h"
#include "game/incidents/IncidentTable.h"
#include "game/incidents/Incidents.h"
#include "game/incidents/RepairTimer.h"
#include "game/shop/EconomyComponent.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationRecord.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"

LocalGameController* controllerOf(StationRecord& record) {
    if (!alive(record.controller)) return nullptr;
    Entity& e = *record.controller.entity;
    if (!e.has<ScriptComponent>()) return nullptr;
    auto& scripts = e.get<ScriptComponent>().scripts;
    auto it = scripts.find(LocalGameController::kScriptName);
    return it == scripts.end() ? nullptr : &static_cast<LocalGameController&>(it->second.Get());
}

LocalGameController* controllerOf(const Entity& entity) {
    StationRecord* r = stationTable().find(StationTable::keyOf(entity));
    return r ? controllerOf(*r) : nullptr;
}

void LocalGameController::Init() {
    // Prototypes wait in the default level; only a scene's copy takes its record.
    const EntityHandle& self = owner().info().handle;
    if (!self.level || self.level == Levels::instance().defaultLevel) return;
    StationRecord& r = stationTable().lookup(StationTable::keyOf(owner()));
    r.controller = self;
}

void LocalGameController::Exit() {
    StationRecord* r = stationTable().find(StationTable::keyOf(owner()));
    // Another controller may have registered for the record since; its entry is left alone.
    if (r && r->controller.id == owner().info().handle.id) r->controller = EntityHandle();
}

StationRecord* LocalGameController::record() {
    const EntityHandle& self = owner().info().handle;
    if (!self.scene) return nullptr;
    return stationTable().find(StationTable::keyOf(owner()));
}

bool LocalGameController::anyRunning() const {
    return std::any_of(eventFree.begin(), eventFree.end(), [](bool free) { return !free; });
}

namespace {
// The last tag given to an effect: each new one is another, and a continued
// game's new effects never take the tag of one carried over.
unsigned lastTag = 0;
}  // namespace

void LocalGameController::addEffect(int kind) {
    if (kind < 0 || kind >= kEffectKinds) return;
    StationRecord* r = record();
    if (!r) return;
    // A kind holds one tag, so an older effect has to go first or nothing could find it to remove
    // it.
    removeEffect(kind);
    // Tag 0 means no effect, so a counter that wraps round steps over it.
    if (++lastTag == 0) ++lastTag;
    r->effects.push_back({incidents::effectValue(kind), false, lastTag});
    effects[std::size_t(kind)] = lastTag;
}

void LocalGameController::adoptEffect(int kind, unsigned tag) {
    if (kind < 0 || kind >= kEffectKinds) return;
    effects[std::size_t(kind)] = tag;
    // With the counter at 3 and a saved tag of 8 the next new effect gets 9.
    lastTag = std::max(lastTag, tag);
}

void LocalGameController::removeEffect(int kind) {
    if (kind < 0 || kind >= kEffectKinds) return;
    const unsigned tag = effects[std::size_t(kind)];
    // Forgotten even when there is no record, so a second call finds 0 and does nothing.
    effects[std::size_t(kind)] = 0;
    StationRecord* r = record();
    if (!r || tag == 0) return;
    // Only while the record still lists it: a spent effect it dropped is gone already.
    r->effects.remove_if([tag](const HappinessEffect& e) { return e.eventTag == tag; });
}

void LocalGameController::freeKind(int kind) {
    if (kind < 0 || kind >= kEventKinds) return;
    eventFree[std::size_t(kind)] = true;
    removeEffect(kind);
}

void LocalGameController::Update() {
    GlobalGC& gc = GlobalGC::instance();
    if (gc.clock.dayEnd_) return;
    fire::spreadFires(*this);
    StationRecord* r = record();
    const EntityHandle& self = owner().info().handle;
    if (visitPending && !visitDone && self.scene && self.scene->active) {
        // Cleared before the arrival, so a visit that fails is not tried again on the next update.
        visitPending = false;
        if (Entity* ceo = ceo::arrive(*this)) {
            visitor = ceo->info().handle;
            if (r)
                for (auto& [type, h] : r->shops)
                    if (alive(h)) economy::applyToShop(economy::kVisitBoost, *h.entity);
            addEffect(int(Incident::ChiefExecutive));
        } else {
            freeKind(int(Incident::ChiefExecutive));
        }
    }
    if (superstarPending && gameNow() - superstarStart > superstarDelay) {
        superstarPending = false;
        // The crowd that follows the star in.
        if (Entity* st = incidents::firstStation(*this))
            for (int i = 0; i < 10; ++i) st->get<StationBehaviour>().spawnPassenger();
    }
    const int today = gc.clock.dayCounter_;
    if (upgradeDay >= 0 && today != upgradeDay) {
        removeEffect(5);
        upgradeDay = -1;
    }
    // The stage stands three days, counted over the week's turn.
    if (alive(getai) && (today - getaiDay + 7) % 7 >= 3) {
        // Adding 7 keeps the day difference from going negative: a stage set up on day 5 gives 2
        // on day 0 and stays, 3 on day 1 and goes.
        removeEffect(10);
        getai.scene->queueDestroy(getai);
        getai = EntityHandle();
        gc.boughtEventFree[3] = true;
    }
}

std::function<void(LocalGameController&, int)>& boughtEventHook() {
    // Made on the first call and empty until someone sets it; calling an empty one throws, so test
    // it first.
    static std::function<void(LocalGameController&, int)> hook;
    return hook;
}

void LocalGameController::endOfDay() {
    // Every repair under way ends with the day, and the fires go out.
    std::vector<EntityHandle> pending = shopsUnderMaintenance;
    // Gathered in a copy because repairs::finish takes entries out of these very lists and the
    // fire map. A shop that is both burning and under maintenance is entered twice: the first pass
    // puts the fire out, the second ends the maintenance.
    pending.insert(pending.end(), shopsUnderRepair.begin(), shopsUnderRepair.end());
    for (auto& [id, state] : fire.burning) pending.push_back(state.shop);
    for (const EntityHandle& h : pending)
        if (alive(h)) repairs::finish(*this, *h.entity);
    shopsUnderMaintenance.clear();
    shopsUnderRepair.clear();
    fire.burning.clear();
    fire.affected.clear();
    if (alive(visitor)) ceo::leave(*this);
    visitPending = false;
    superstarPending = false;
    specialPassengerBoarded = false;
    for (int k = 0; k < kEventKinds; ++k) freeKind(k);
    // Kind 10 is left out: the stage outlasts the day and Update takes its effect back.
    for (int k : {7, 8, 9}) removeEffect(k);
}

void LocalGameController::newDay() {
    // The chief executive may come again on another day.
    visitDone = false;
    specialPassengerBoarded = false;
}
