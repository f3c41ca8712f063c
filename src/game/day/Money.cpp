// The purse's one door in the game: the controller's purse, and the floating
// label in the interface scene.
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/Transform.h"
#include "game/basics/Economy.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "graphics/FontComponent.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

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
