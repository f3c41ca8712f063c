#pragma once
// The player's one purse and the one way money moves in or out of it. An
// expense the purse cannot cover is refused and changes nothing, so every
// caller can try to pay first and act only when it was paid. The day's
// totals feed the end-of-day screen; what came in or went out since the
// last floating label is shown on the next one, at most one label every
// 0.65 s: the change the purse made since the last label.

#include <string>

// What the next floating label says, when one is due.
struct MoneyLabel {
    bool due = false;
    bool expense = false;  // red "-$", else green "+$"
    int amount = 0;        // never negative

    std::string text() const { return (expense ? "-$" : "+$") + std::to_string(amount); }
};

struct Purse {
    static constexpr double kFeedbackInterval = 0.65;
    static constexpr float kStartMoney = 50.0f;       // when the controller is made
    static constexpr float kGameStartMoney = 120.0f;  // when a game starts

    float money = kStartMoney;
    int incomeTotal = 0;   // today's
    int expenseTotal = 0;  // today's, as a positive amount
    int pendingIncome = 0;
    int pendingExpense = 0;  // as a positive amount
    double lastFeedback = 0.0;

    // Adds `amount` (negative or zero: an expense) at game time `now`;
    // false, changing nothing, when the purse cannot pay it. `label` says
    // whether a label is due now and what it shows.
    bool add(int amount, double now, MoneyLabel& label);
    // A new game's purse and totals.
    void startGame();
    void clearDayTotals() { incomeTotal = expenseTotal = 0; }
};

// Income (amount > 0) or expense (amount <= 0) into the game controller's
// purse at the current game time; a due label "MoneyUIFeedback" is made in
// the interface scene "UIScene" of the current level, when it has one.
// False when the purse cannot pay: the caller then skips what it paid for.
// Callers truncate fractional amounts toward zero before the call.
bool AddMoney(int amount);
