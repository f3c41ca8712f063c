#include "game/basics/Economy.h"

#include <cstdlib>
#include <limits>

#include "core/Saturate.h"

bool Purse::add(int amount, double now, MoneyLabel& label) {
    label = {};
    if (amount < 1) {
        // -amount of INT_MIN does not exist; no purse holds that much.
        if (amount == std::numeric_limits<int>::min() || money < float(-amount)) return false;
        expenseTotal = addClamped(expenseTotal, -int64_t(amount));
        pendingExpense = addClamped(pendingExpense, -int64_t(amount));
    } else {
        incomeTotal = addClamped(incomeTotal, amount);
        pendingIncome = addClamped(pendingIncome, amount);
    }
    money += float(amount);
    if (now - lastFeedback > kFeedbackInterval) {
        label.due = true;
        if (pendingExpense != 0) {
            label.expense = true;
            label.amount = std::abs(pendingExpense);
            pendingExpense = 0;
        } else {
            label.amount = pendingIncome;
            pendingIncome = 0;
        }
        lastFeedback = now;
    }
    return true;
}

void Purse::startGame() {
    money = kGameStartMoney;
    incomeTotal = expenseTotal = 0;
}
