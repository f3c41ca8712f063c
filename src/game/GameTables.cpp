#include "game/GameTables.h"

#include "core/Reports.h"
#include "ecs/ComponentRegistry.h"
#include "game/station/StairsBehaviour.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationStats.h"
#include "game/station/TrainBehaviour.h"
#include "game/station/WalkerAI.h"
#include "script/ScriptComponent.h"
#include "script/ScriptRegistry.h"
#include "ui/ButtonActions.h"

namespace {
void enterComponents() {
    ComponentRegistry& r = ComponentRegistry::instance();
    r.enter<StationBehaviour>();
    r.enter<StairsBehaviour>();
    r.enter<WalkerAI>();
    r.enter<TrainBehaviour>();
    r.enter<SmokeBehaviour>();
}

void enterScripts() {
    ScriptRegistry& r = ScriptRegistry::instance();
    r.enter("EmoteBehaviour", &makeScript<EmoteBehaviour>);
    r.enter("SOutTrainBehaviour", &makeScript<SOutTrainBehaviour>);
}

void enterActions() {
    NameTable<ButtonAction>& t = buttonActionTable();
    t.enter("AddTrain", actions::addTrain);
    t.enter("RepairTrain", actions::repairTrain);
    t.enter("IncreaseFare", actions::increaseFare);
    t.enter("DecreaseFare", actions::decreaseFare);
    t.enter("IncreaseTrainCap", actions::increaseTrainCap);
}

void enterReports() {
    statsSections().enter("stations", writeStationStats);
    digestParts().enter("stations", stationDigest);
}
}  // namespace

// The game's rows of the engine's name tables. Every game component,
// script, button action, level hook and level-file record joins here with
// one line; nothing below src/game/ names the game.
void enterGameTables() {
    enterComponents();
    enterScripts();
    enterActions();
    enterReports();
}
