/*
 * Copies the controller's figures into one flat record without changing the controller, turning
 * its time stamps into spans up to the given time.
 */
#include "game/controller/ControllerState.h"

#include "game/controller/GlobalGC.h"

ControllerState controllerState(const GlobalGC& gc, double at) {
    ControllerState s;
    s.money = gc.purse.money;
    s.incomeTotal = gc.purse.incomeTotal;
    s.expenseTotal = gc.purse.expenseTotal;
    s.pendingIncome = gc.purse.pendingIncome;
    s.pendingExpense = gc.purse.pendingExpense;
    s.feedbackDue = at - gc.purse.lastFeedback > Purse::kFeedbackInterval;
    s.dayNumber = gc.daysPlayed + 1;
    s.daysPlayed = gc.daysPlayed;
    s.weekday = gc.clock.dayCounter_;
    s.weekdayName = weekdayName(gc.clock.dayCounter_);
    s.hours = gc.clock.hours_;
    s.minutes = gc.clock.minutes_;
    s.tempMin = gc.clock.tempMin_;
    s.dayEnd = gc.clock.dayEnd_;
    // A span rather than a stamp: a tick at 40.0 seen at 40.5 gives 0.5, whatever the clock
    // started from.
    s.sinceTick = at - gc.clock.lastTick;
    s.daylight = gc.clock.daylight;
    s.morning = gc.clock.morning;
    s.afternoon = gc.clock.afternoon;
    s.night = gc.clock.night;
    s.musicRefresh = gc.atmosphere.musicRefresh;
    s.music = gc.atmosphere.lastTrack;
    // With no station chosen both halves are empty and this reads "/".
    s.currentKey = gc.currentKey.first + "/" + gc.currentKey.second;
    // The key can outlast its station, so the name is given only while the handle is alive.
    s.currentStation = alive(gc.currentStation) ? gc.currentKey.second : "";
    s.statusShown = gc.atmosphere.statusShown;
    s.sinceStatus = at - gc.atmosphere.statusLast;
    s.crowdVolume = gc.atmosphere.crowdVolume;
    s.globalHappinessRate = gc.globalHappinessRate;
    return s;
}
