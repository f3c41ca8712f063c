// The buttons of the day's news: the HUD's log button, a card's close and
// "go there" buttons, a log row's cross and tick.

#include "core/Console.h"
#include "ecs/EntityInfo.h"
#include "game/hud/GameActions.h"
#include "game/controller/GlobalGC.h"
#include "game/news/EventLog.h"
#include "game/news/NoticeTexts.h"
#include "game/basics/IncidentKind.h"
#include "game/hud/GameScripts.h"
#include "game/station/StationRecord.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "script/ScriptComponent.h"
#include "ui/ButtonActions.h"
#include "ui/Picking.h"

namespace {
EventLog& log() { return GlobalGC::instance().eventLog; }

// The card or row the button sits on; null (with a line) when it sits on nothing.
Entity* holderOf(const char* action, Button& button) {
    Entity* holder = actions::parentOf(button.owner());
    if (!holder) actions::report(action, button, "the button is on no card or log row");
    return holder;
}

// To the station of the notice, as the signboards go; while another change
// waits for the fade, the overlay keeps that one.
void goToStation(Button& button) {
    if (stationTable().records().empty()) return;
    gameactions::changeScene(button);
}
}  // namespace

void eventlog::toggleEventLog(Button&) {
    ui::claimClick();
    log().toggle();
}

void eventlog::closeUI(Button& button) {
    ui::claimClick();
    Entity* card = holderOf("CloseUI", button);
    if (!card) return;
    // The player put the card away: its line in the log stays.
    for (NewsSlot& s : log().cards)
        if (s.entity.id == card->info().handle.id) s.keep = true;
    log().closePopup(*card);
}

void eventlog::goToSceneUI(Button& button) {
    ui::claimClick();
    Entity* holder = holderOf(button.buttontype_.c_str(), button);
    if (!holder) return;
    const EntityHandle h = holder->info().handle;
    goToStation(button);
    if (alive(h)) log().removeEntry(*h.entity);
}

void eventlog::buyEventLog(Button& button) {
    // The same as going there; the second removal finds no row left and
    // leaves the count as it is.
    goToSceneUI(button);
    Entity* holder = actions::parentOf(button.owner());
    if (holder) log().removeEntry(*holder);
}

void eventlog::closeLogUI(Button& button) {
    ui::claimClick();
    if (Entity* row = holderOf("CloseLogUI", button)) log().removeEntry(*row);
}

void eventlog::postAsIfStruck(int kind, const std::string& scene) {
    GlobalGC& gc = GlobalGC::instance();
    Level* level = Levels::instance().currentLevel;
    StationRecord* r = level ? stationTable().find({level->name(), scene}) : nullptr;
    Entity* agent = r && alive(r->controller) ? r->controller.entity : nullptr;
    if (!(incidentkinds::isRandom(kind) || incidentkinds::isBought(kind)) || !agent || !agent->has<ScriptComponent>() ||
        !agent->get<ScriptComponent>().scripts.count(LocalGameController::kScriptName)) {
        console::line("Notice ", kind, " at \"", scene,
                      "\": no such incident or station on this level; nothing posted");
        return;
    }
    if (incidentkinds::isRandom(kind))
        agent->get<ScriptComponent>().GetScript<LocalGameController>().eventFree[std::size_t(kind)] = false;
    else
        gc.boughtEventFree[incidentkinds::boughtIndex(kind)] = false;
    std::string name;
    for (const EntityHandle& s : r->stations)
        if (alive(s) && gc.stationHooks.stationName) {
            name = gc.stationHooks.stationName(*s.entity);
            break;
        }
    gc.eventLog.post(kind, std::string(notices::textFor(kind).cardTitle) + name, scene, name);
}
