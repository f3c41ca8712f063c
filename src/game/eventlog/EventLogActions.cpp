// The buttons of the day's news: the HUD's log button, a card's close and
// "go there" buttons, a log row's cross and tick.

#include "ecs/EntityInfo.h"
#include "game/business/GameActions.h"
#include "game/business/GlobalGC.h"
#include "game/eventlog/EventLog.h"
#include "game/station/StationRecord.h"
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
