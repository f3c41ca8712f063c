#include "game/business/Economy.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/Transform.h"
#include "game/business/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "graphics/FontComponent.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

bool Purse::add(int amount, double now, MoneyLabel& label) {
    label = {};
    if (amount < 1) {
        // -amount of INT_MIN does not exist; no purse holds that much.
        if (amount == std::numeric_limits<int>::min() || money < float(-amount)) return false;
        expenseTotal += -amount;
        pendingExpense += -amount;
    } else {
        incomeTotal += amount;
        pendingIncome += amount;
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

// Pending amounts are not reset here; GlobalGC::StartGame clears them right after this call.
void Purse::startGame() {
    money = kGameStartMoney;
    incomeTotal = expenseTotal = 0;
}

namespace {
void showLabel(const MoneyLabel& label) {
    Levels& levels = Levels::instance();
    Level* level = levels.currentLevel;
    ObjectFactory& factory = ObjectFactory::instance();
    // Money moves in levels without an interface too (tests, the tutorial
    // before its interface loads): the amount is kept, only the label is not shown.
    if (!level || !level->sceneNamed(levelnames::kInterfaceScene) || !factory.archetypes.count("MoneyUIFeedback"))
        return;
    Entity& e = *spawn("MoneyUIFeedback", levelnames::kInterfaceScene);
    if (e.has<DestroyByTime>()) e.get<DestroyByTime>().fadeText = true;
    Transform& t = e.get<Transform>();
    t.trans = {15.0f, -34.25f, -1.0f, 0.0f};
    if (e.has<FontComponent>() && !e.get<FontComponent>().records.empty()) {
        TextDetails& text = e.get<FontComponent>().records.front();
        text.colour = label.expense ? Colour{1, 0, 0, 1} : Colour{0, 1, 0, 1};
        text.text = label.text();
    }
    // The label floats up from where it appears.
    t.push(0.0f, 2.0f, 0.0f, 0.0f);
}
}  // namespace

bool AddMoney(int amount) {
    MoneyLabel label;
    if (!GlobalGC::instance().purse.add(amount, gameNow(), label)) return false;
    if (label.due) showLabel(label);
    return true;
}
