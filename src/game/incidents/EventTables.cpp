/*
 * Makes the incidents known to the rest of the game. enterEventTables registers the timer
 * component, the scripts, the button actions and the two reports, then calls joinEventHooks. The
 * hooks are small functions that hold no state and look up what they need at each call, so they
 * stay valid when stations come and go.
 */
#include "game/incidents/EventTables.h"

#include "core/Reports.h"
#include "ecs/ComponentRegistry.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/BoughtEvents.h"
#include "game/incidents/CeoBehaviour.h"
#include "game/incidents/EventActions.h"
#include "game/incidents/EventStats.h"
#include "game/incidents/Festivals.h"
#include "game/basics/IncidentKind.h"
#include "game/incidents/LocalGameController.h"
#include "game/incidents/RepairTimer.h"
#include "game/shop/BlockBehaviour.h"
#include "game/station/StationHooks.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "script/ScriptComponent.h"
#include "script/ScriptRegistry.h"
#include "ui/ButtonActions.h"

void joinEventHooks() {
    plotHooks().burning = [](Entity& plot) {
        // A plot without a station controller counts as not burning.
        LocalGameController* c = controllerOf(plot);
        return c && c->fire.isBurning(plot);
    };
    StationHooks& h = stationHooks();
    h.superstarLeft = [](StationRecord& r) {
        if (LocalGameController* c = controllerOf(r)) bought::superstarLeft(*c);
    };
    // The kind is freed only while it is taken, so a repair reported when no breakdown is running
    // does nothing.
    h.breakdownRepaired = [](StationRecord& r) {
        constexpr int kBreakdown = int(Incident::TrainBreakdown);
        if (LocalGameController* c = controllerOf(r); c && !c->eventFree[kBreakdown]) c->freeKind(kBreakdown);
    };
    // The flag says "free", hence the negation: Christmas is on while its flag is false.
    h.christmas = [] { return !GlobalGC::instance().festivalFree[festivals::kChristmas]; };
}

void enterEventTables() {
    ComponentRegistry::instance().enter<EventTimerBehaviour>();

    ScriptRegistry& s = ScriptRegistry::instance();
    // Each script is entered under its class's own kScriptName, the name by which ceo::arrive, for
    // one, looks for the script on a spawned entity.
    s.enter(LocalGameController::kScriptName, &makeScript<LocalGameController>);
    s.enter(CeoBehaviour::kScriptName, &makeScript<CeoBehaviour>);
    s.enter(EventButtonBehaviour::kScriptName, &makeScript<EventButtonBehaviour>);

    NameTable<ButtonAction>& a = buttonActionTable();
    // This is the name of an action. The repair button's archetype is also called "RepairShop",
    // but it is looked up separately, by spawn.
    a.enter("RepairShop", eventactions::repairShop);
    a.enter("RepairFire", eventactions::repairFire);
    a.enter("SpeedUpRepair", eventactions::speedUpRepair);
    a.enter("ExtinguishFire", eventactions::extinguishFire);
    a.enter("DisplayEventMenu", eventactions::displayEventMenu);

    statsSections().enter("events", writeEventStats);
    digestParts().enter("events", eventDigest);

    joinEventHooks();
}
