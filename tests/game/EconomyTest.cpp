// The purse: refusals, the day's totals and what the floating label says.

#include <gtest/gtest.h>

#include <limits>

#include "core/Saturate.h"
#include "game/basics/Economy.h"

namespace {
// One call of Purse::add and the state expected right after it. The steps of a case share one
// purse, so their order and the gaps between their times matter.
struct Step {
    int amount;
    double at;
    bool accepted;
    float money;  // after the step
    bool label;
    std::string text;  // of the label, when one is due
};

struct Case {
    const char* name;
    float start;
    std::vector<Step> steps;
    // Totals after the last step. Expenses count as positive amounts: 10, -20, 7, 2 and 0 give an
    // income of 19 and an expense of 20.
    int income, expense;
};

TEST(PurseTest, AddRefusesWhatItCannotPayAndLabelsThePursesChange) {
    const Case cases[] = {
        {"zero on a negative purse is refused", -5.0f, {{0, 1.0, false, -5.0f, false, ""}}, 0, 0},
        {"zero on an empty purse is taken and labels +$0 when due", 0.0f, {{0, 1.0, true, 0.0f, true, "+$0"}}, 0, 0},
        {"an expense larger than the purse changes nothing", 49.0f, {{-50, 1.0, false, 49.0f, false, ""}}, 0, 0},
        {"an expense the purse just covers leaves 0", 50.0f, {{-50, 1.0, true, 0.0f, true, "-$50"}}, 0, 50},
        {"two incomes within 0.65 s make one label with their sum",
         0.0f,
         {{5, 1.0, true, 5.0f, true, "+$5"},
          {3, 1.2, true, 8.0f, false, ""},
          {4, 1.5, true, 12.0f, false, ""},
          {1, 1.7, true, 13.0f, true, "+$8"}},
         13,
         0},
        {"an expense and incomes between two labels: the label is the purse's change, never a + as it drops",
         100.0f,
         {{10, 1.0, true, 110.0f, true, "+$10"},
          {-20, 1.1, true, 90.0f, false, ""},
          {7, 1.2, true, 97.0f, false, ""},
          {2, 1.7, true, 99.0f, true, "-$11"},
          {0, 2.4, true, 99.0f, true, "+$0"}},
         19,
         20},
        {"incomes outweighing an expense: a + of the difference",
         100.0f,
         {{10, 1.0, true, 110.0f, true, "+$10"}, {-5, 1.1, true, 105.0f, false, ""}, {29, 1.7, true, 134.0f, true, "+$24"}},
         39,
         5},
        {"a refused expense is not in the totals nor in the next label",
         10.0f,
         {{-30, 1.0, false, 10.0f, false, ""}, {5, 2.0, true, 15.0f, true, "+$5"}},
         5,
         0},
        {"the most negative amount is refused, not overflowed", 1e9f, {{INT32_MIN, 1.0, false, 1e9f, false, ""}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new purse for each case also starts without an earlier label, so the first accepted
        // step is due one at once.
        Purse purse;
        purse.money = c.start;
        for (const Step& s : c.steps) {
            // A fresh label for each step keeps an earlier step's due mark from passing for this
            // one's.
            MoneyLabel label;
            EXPECT_EQ(purse.add(s.amount, s.at, label), s.accepted) << s.amount;
            // Checked after refusals too, where the purse must be unchanged.
            EXPECT_FLOAT_EQ(purse.money, s.money);
            EXPECT_EQ(label.due, s.label) << s.amount << " at " << s.at;
            if (s.label) {
                EXPECT_EQ(label.text(), s.text);
            }
        }
        EXPECT_EQ(purse.incomeTotal, c.income);
        EXPECT_EQ(purse.expenseTotal, c.expense);
    }
}

// Takings past what an int holds stop the day's totals at the largest
// amount; they never wrap round to a negative one.
TEST(PurseTest, HugeTakingsHoldTheTotalsAtTheLargestAmount) {
    Purse purse;
    MoneyLabel label;
    const int most = std::numeric_limits<int>::max();
    purse.add(most, 0.0, label);
    // This comes 0.1 s after the first, within the 0.65 s between labels, so the pending income
    // has not been cleared when it is read below.
    purse.add(most, 0.1, label);
    EXPECT_EQ(purse.incomeTotal, most);
    EXPECT_EQ(purse.pendingIncome, most);
    EXPECT_EQ(addClamped(most, most), most);
    // The product is 10,000,000,000. The cast comes before the multiplication because the same
    // product in int would overflow before the clamp could see it.
    EXPECT_EQ(clampToInt(int64_t(10000) * 1000000), most);
    // The clamp holds at the lower end as well.
    EXPECT_EQ(addClamped(std::numeric_limits<int>::min(), -1), std::numeric_limits<int>::min());
}

TEST(PurseTest, AGameStartsWith120AndEmptyTotals) {
    Purse purse;
    EXPECT_FLOAT_EQ(purse.money, 50.0f);
    MoneyLabel label;
    purse.add(30, 1.0, label);
    purse.add(-10, 3.0, label);
    // Starting a game sets the purse rather than adding to it: 50 + 30 - 10 = 70 becomes 120, and
    // both totals go back to 0.
    purse.startGame();
    EXPECT_FLOAT_EQ(purse.money, 120.0f);
    EXPECT_EQ(purse.incomeTotal, 0);
    EXPECT_EQ(purse.expenseTotal, 0);
}
}  // namespace
