/*
 * Walks the evening from midnight to the next morning through one static table of stages whose
 * enter functions call the controller's day methods. A request first brings the stage into line
 * with the clock's dayEnd_, then steps the table until it stands still. The conditions read the
 * request from `asked`, which is set only while ask() runs.
 */
#include "game/controller/DayConductor.h"

#include "game/controller/GlobalGC.h"
#include "game/shop/Leases.h"

namespace {
void nothing(DayConductor&) {}
void noEnter(DayConductor&, int) {}
void noExit(DayConductor&, int) {}
bool always(DayConductor&) { return true; }
template <DayAsk A>
bool askedFor(DayConductor& c) {
    return c.asked == A;
}

}  // namespace

void DayConductor::enterMidnight(DayConductor&, int) {
    GlobalGC& gc = GlobalGC::instance();
    // The order matters: recordDay numbers the day daysPlayed + 1, and endDay then raises
    // daysPlayed, so the first day is stored as 1 while the count is still 0.
    gc.closeDay();
    gc.recordDay();
    gc.endDay();
}
void DayConductor::enterLeasePanel(DayConductor&, int) { LeaseManager::instance().newDay(); }
void DayConductor::enterMorning(DayConductor&, int) {
    GlobalGC& gc = GlobalGC::instance();
    // Settling comes before the save because it writes the final totals into the last history
    // entry, then clears them and dayEnd_.
    gc.settleDay();
    // Everything that lasts from one day to the next is settled: the leases
    // are confirmed, the day's takings are in the history and the stations
    // are empty. The saved game is this moment.
    if (gc.daySettled) gc.daySettled();
    gc.beginDay(false);
}

const DayConductor::Table& DayConductor::table() {
    static const Table built = [] {
        Table t;
        auto state = [&](DayStage s, Table::Enter enter) { t.addState(int(s), enter, nothing, noExit); };
        auto way = [&](DayStage from, DayStage to, Table::Condition when, int priority) {
            t.addTransition(int(from), int(to), when, priority);
        };
        state(DayStage::Running, noEnter);
        state(DayStage::Midnight, enterMidnight);
        state(DayStage::ResultCard, noEnter);
        state(DayStage::LeasePanel, enterLeasePanel);
        state(DayStage::UnlockCutScene, noEnter);
        state(DayStage::Morning, enterMorning);
        way(DayStage::Running, DayStage::Midnight, askedFor<DayAsk::Midnight>, 0);
        way(DayStage::Midnight, DayStage::ResultCard, always, 0);
        way(DayStage::ResultCard, DayStage::LeasePanel, askedFor<DayAsk::LeasePanel>, 0);
        // `asked` holds one value, so the two ways out of this stage can't both be open, whatever
        // their priorities.
        way(DayStage::ResultCard, DayStage::Morning, askedFor<DayAsk::Morning>, 1);
        way(DayStage::LeasePanel, DayStage::UnlockCutScene, askedFor<DayAsk::UnlockCutScene>, 0);
        way(DayStage::LeasePanel, DayStage::Morning, askedFor<DayAsk::Morning>, 1);
        way(DayStage::UnlockCutScene, DayStage::Morning, askedFor<DayAsk::Morning>, 0);
        way(DayStage::Morning, DayStage::Running, always, 0);
        return t;
    }();
    return built;
}

// Runs while GlobalGC is itself being constructed, so building the table must not call
// GlobalGC::instance(); it only stores function pointers.
DayConductor::DayConductor() { (void)table(); }

void DayConductor::beginContinued() {
    reset();
    GlobalGC::instance().beginDay(true);
}

DayConductor& dayConductor() { return GlobalGC::instance().day; }

void DayConductor::followTheClock() {
    const bool ended = GlobalGC::instance().clock.dayEnd_;
    const bool evening = machine_.started() && stage() != DayStage::Running;
    // Any evening stage agrees with an ended day, so an open LeasePanel isn't thrown back to
    // ResultCard.
    if (!machine_.started() || ended != evening)
        machine_.setState(table(), int(ended ? DayStage::ResultCard : DayStage::Running));
}

bool DayConductor::ask(DayAsk what) {
    followTheClock();
    asked = what;
    // Taken after the clock's correction, which therefore doesn't count as a move.
    const int from = machine_.id();
    // Midnight and Morning pass on in the same request; a table without a
    // circle of unconditional ways ends within its six stages.
    for (int i = 0; i < 6; ++i) {
        const int before = machine_.id();
        machine_.step(table(), *this);
        if (machine_.id() == before) break;
    }
    asked = DayAsk::None;
    return machine_.id() != from;
}
