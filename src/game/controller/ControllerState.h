#pragma once
// The game controller's own figures (the purse, the clock, the day, what is
// on view) as the save, the --stats summary and the state digest write
// them: one list of its fields, each marked with the views that hold it
// (core/Reports.h). The save keeps the purse and the days; the clock's hour
// and what runs through the day start again each morning, so only the
// reports hold them. Timers are kept as the time since they started (a
// continued game's clock starts again from nothing).

#include <string>

#include "core/FieldList.h"
#include "core/Reports.h"

class GlobalGC;

// The purse as a whole number of dollars is what the panels show: a sum
// beyond a 32-bit whole number would show as its opposite.
inline constexpr double kPurseLimit = 2147483648.0;
inline constexpr int kMaxDays = 1 << 20;

struct ControllerState {
    float money = 0.0f;
    int incomeTotal = 0, expenseTotal = 0, pendingIncome = 0, pendingExpense = 0;
    bool feedbackDue = false;  // the money label's next change shows at once
    int dayNumber = 1, daysPlayed = 0, weekday = 0;
    std::string weekdayName;
    int hours = 0, minutes = 0, tempMin = 0;
    bool dayEnd = false;
    double sinceTick = 0.0;
    float daylight = 0.0f;
    bool morning = false, afternoon = false, night = false, musicRefresh = false;
    std::string music, currentKey, currentStation;
    bool statusShown = false;
    double sinceStatus = 0.0;
    float crowdVolume = 0.0f, globalHappinessRate = 0.0f;
    static constexpr auto kFields = fieldList(
        fieldIn("money", &ControllerState::money, -kPurseLimit, kPurseLimit, kSaved | kInReports),
        field("incomeTotal", &ControllerState::incomeTotal, kInReports),
        field("expenseTotal", &ControllerState::expenseTotal, kInReports),
        field("pendingIncome", &ControllerState::pendingIncome, kInDigest),
        field("pendingExpense", &ControllerState::pendingExpense, kInDigest),
        field("feedbackDue", &ControllerState::feedbackDue, kInDigest),
        field("dayNumber", &ControllerState::dayNumber, kInStats),
        fieldIn("daysPlayed", &ControllerState::daysPlayed, 0, kMaxDays, kSaved | kInReports),
        fieldIn("weekday", &ControllerState::weekday, 0, 6, kSaved | kInReports),
        field("weekdayName", &ControllerState::weekdayName, kInStats),
        field("hours", &ControllerState::hours, kInReports), field("minutes", &ControllerState::minutes, kInReports),
        field("tempMin", &ControllerState::tempMin, kInReports), field("dayEnd", &ControllerState::dayEnd, kInReports),
        field("sinceTick", &ControllerState::sinceTick, kInDigest),
        field("daylight", &ControllerState::daylight, kInReports),
        field("morning", &ControllerState::morning, kInDigest),
        field("afternoon", &ControllerState::afternoon, kInDigest), field("night", &ControllerState::night, kInDigest),
        field("musicRefresh", &ControllerState::musicRefresh, kInDigest),
        field("music", &ControllerState::music, kInStats), field("currentKey", &ControllerState::currentKey, kInDigest),
        field("currentStation", &ControllerState::currentStation, kInStats),
        field("statusShown", &ControllerState::statusShown, kInDigest),
        field("sinceStatus", &ControllerState::sinceStatus, kInDigest),
        field("crowdVolume", &ControllerState::crowdVolume, kInDigest),
        field("globalHappinessRate", &ControllerState::globalHappinessRate, kInDigest));
};

// What `gc` holds now, its timers as at the game time `at`.
ControllerState controllerState(const GlobalGC& gc, double at);
