/*
 * Finds the shared record of an entity's scene by level and scene name and runs that record's
 * frame. RecordRef keeps the address together with the table's generation, so names are built and
 * searched again only when one of the two no longer serves. The frame brings changed floors up to
 * date first, then moves happiness by the effects, the stranded passengers and the global rate.
 */
#include "game/station/StationRecord.h"

#include <cmath>

#include "ecs/EntityInfo.h"
#include "game/basics/GamePart.h"
#include "game/station/Navigation.h"
#include "game/station/StationHooks.h"
#include "level/Level.h"

namespace {
// An effect smaller than this is spent: a decaying effect shrinks by a
// factor each frame and would otherwise never reach zero.
constexpr float kSpentEffect = 1e-5f;
}  // namespace

StationKey StationTable::keyOf(const Entity& entity) {
    const EntityHandle& h = const_cast<Entity&>(entity).info().handle;
    return {h.level ? h.level->name() : std::string(), h.scene ? h.scene->name : std::string()};
}

unsigned StationTable::nextGeneration() {
    static unsigned generation = 0;
    return ++generation;
}

StationTable& stationTable() { return GamePart<StationTable>::get(); }

StationRecord& RecordRef::lookup(const Entity& entity) {
    StationTable& table = stationTable();
    // The generation alone is not enough: find() may have stored null under the current one.
    if (!record_ || generation_ != table.generation()) {
        record_ = &table.lookup(StationTable::keyOf(entity));
        generation_ = table.generation();
    }
    return *record_;
}

StationRecord* RecordRef::find(const Entity& entity) {
    StationTable& table = stationTable();
    // Only a found address is reused; after a null the table is asked again, as a lookup elsewhere
    // may have entered the record since.
    if (record_ && generation_ == table.generation()) return record_;
    record_ = table.find(StationTable::keyOf(entity));
    generation_ = table.generation();
    return record_;
}

float strandedPenalty(unsigned stranded) {
    if (stranded < 3) return 0.0f;
    if (stranded <= 30) return -0.002f * float(stranded);
    return -0.6f;
}

void updateStationRecord(StationRecord& record, double frameTime) {
    // Stands before the day's end check, so floors changed at night are still rebuilt.
    if (record.navigation.dirty) {
        rebuildNavigation(record.navigation);
        ++record.navigation.version;
        record.navigation.dirty = false;
    }
    if (station::dayEnded()) return;
    const float dt = float(frameTime);
    float sum = 0.0f;
    for (auto it = record.effects.begin(); it != record.effects.end();) {
        // A permanent effect goes only at exactly zero, however small it is. erase() already gives
        // the next position, so this path must skip the step at the loop's end.
        if (it->value == 0.0f || (!it->permanent && std::fabs(it->value) < kSpentEffect)) {
            it = record.effects.erase(it);
            continue;
        }
        const float e = it->value * dt;
        sum += e;
        if (!it->permanent) {
            const float next = it->value - e;
            // With value 0.1 and dt 0.02 the effect falls to 0.098. A frame longer than a second
            // would carry it past zero and turn its sign, so it becomes 0 and is erased next
            // frame.
            it->value = (next > 0.0f) != (it->value > 0.0f) ? 0.0f : next;
        }
        ++it;
    }
    const float rate = stationHooks().globalHappinessRate ? stationHooks().globalHappinessRate() : 0.0f;
    record.happiness += (sum + strandedPenalty(record.strandedCount) + rate) * dt;
    if (record.happiness > 1.0f)
        record.happiness = 1.0f;
    else if (record.happiness <= 0.02f)
        record.happiness = 0.02f;
}
