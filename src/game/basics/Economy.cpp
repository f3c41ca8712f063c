#include "game/basics/Economy.h"

#include <algorithm>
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
        // The label says what the purse did since the last one: takings and
        // payments together, so a "+" never shows while the purse went down.
        const long long change = (long long)pendingIncome - (long long)pendingExpense;
        label.due = true;
        label.expense = change < 0;
        label.amount = int(std::min<long long>(std::llabs(change), std::numeric_limits<int>::max()));
        pendingIncome = pendingExpense = 0;
        lastFeedback = now;
    }
    return true;
}

void Purse::startGame() {
    money = kGameStartMoney;
    incomeTotal = expenseTotal = 0;
}
