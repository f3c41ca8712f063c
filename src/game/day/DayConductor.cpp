#include "game/controller/DayConductor.h"

#include "game/controller/GlobalGC.h"
#include "game/shop/Leases.h"

namespace {
using Table = StateTable<DayConductor>;

void nothing(DayConductor&) {}
void noEnter(DayConductor&, int) {}
void noExit(DayConductor&, int) {}
bool always(DayConductor&) { return true; }
template <DayAsk A>
bool asked(DayConductor& c) {
    return c.asked == A;
}

void enterMidnight(DayConductor&, int) {
    GlobalGC& gc = GlobalGC::instance();
    gc.closeDay();
    gc.recordDay();
    gc.endDay();
}
void enterLeasePanel(DayConductor&, int) { LeaseManager::instance().newDay(); }
void enterMorning(DayConductor&, int) {
    GlobalGC& gc = GlobalGC::instance();
    gc.settleDay();
    // Everything that lasts from one day to the next is settled: the leases
    // are confirmed, the day's takings are in the history and the stations
    // are empty. The saved game is this moment.
    if (gc.daySettled) gc.daySettled();
    gc.beginDay(false);
}

const Table& dayTable() {
    static const Table table = [] {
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
        way(DayStage::Running, DayStage::Midnight, asked<DayAsk::Midnight>, 0);
        way(DayStage::Midnight, DayStage::ResultCard, always, 0);
        way(DayStage::ResultCard, DayStage::LeasePanel, asked<DayAsk::LeasePanel>, 0);
        way(DayStage::ResultCard, DayStage::Morning, asked<DayAsk::Morning>, 1);
        way(DayStage::LeasePanel, DayStage::UnlockCutScene, asked<DayAsk::UnlockCutScene>, 0);
        way(DayStage::LeasePanel, DayStage::Morning, asked<DayAsk::Morning>, 1);
        way(DayStage::UnlockCutScene, DayStage::Morning, asked<DayAsk::Morning>, 0);
        way(DayStage::Morning, DayStage::Running, always, 0);
        return t;
    }();
    return table;
}
}  // namespace

DayConductor::DayConductor() { (void)dayTable(); }

DayConductor& dayConductor() { return GlobalGC::instance().day; }

void DayConductor::followTheClock() {
    const bool ended = GlobalGC::instance().clock.dayEnd_;
    const bool evening = machine_.started() && stage() != DayStage::Running;
    if (!machine_.started() || ended != evening)
        machine_.setState(dayTable(), int(ended ? DayStage::ResultCard : DayStage::Running));
}

bool DayConductor::ask(DayAsk what) {
    followTheClock();
    asked = what;
    const int from = machine_.id();
    // Midnight and Morning pass on in the same request; a table without a
    // circle of unconditional ways ends within its six stages.
    for (int i = 0; i < 6; ++i) {
        const int before = machine_.id();
        machine_.step(dayTable(), *this);
        if (machine_.id() == before) break;
    }
    asked = DayAsk::None;
    return machine_.id() != from;
}
