/*
 * Carries out the clicks on the incident buttons. The three repair actions run alike: climb from
 * the button to its plot, find that plot's controller, check that there is something to repair,
 * take the money, and only then change the state. That order matters, because a refused check or a
 * short purse must leave both the money and the incident as they were. The extinguisher action
 * costs nothing and only changes the cursor's picture.
 */
#include "game/incidents/EventActions.h"

#include <cmath>

#include "core/Console.h"
#include "ecs/EntityInfo.h"
#include "game/basics/Economy.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/FireManager.h"
#include "game/basics/IncidentKind.h"
#include "game/incidents/IncidentTable.h"
#include "game/incidents/LocalGameController.h"
#include "game/incidents/RepairTimer.h"
#include "game/shop/EconomyComponent.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSheet.h"
#include "level/Hierarchy.h"
#include "ui/Button.h"
#include "ui/Picking.h"

namespace {
// The plot (a shop or an empty plot) a button hangs from.
Entity* plotAbove(Entity& entity) {
    // Looks at the button itself and at up to seven entities above it. The limit also ends the
    // climb should the parent links ever form a ring.
    Entity* e = &entity;
    for (int depth = 0; e && depth < 8; ++depth) {
        if (e->has<EconomyComponent>()) return e;
        e = e->has<ChildComponent>() ? e->get<ChildComponent>().parentEntity() : nullptr;
    }
    return nullptr;
}

void report(const char* action, Button& button, const char* why) {
    console::line(action, ": ", why, " (button ", button.owner().info().name, ")");
}

// Pays `amount` (truncated) when the purse holds at least that much.
bool pay(double amount) {
    // Compares with the unrounded price but takes the rounded one: at a price of 12.5 a purse of
    // 12 is refused, while a purse of 13 pays 12.
    if (GlobalGC::instance().purse.money < amount) return false;
    return AddMoney(-int(std::floor(amount)));
}

void startOrFinish(LocalGameController& c, Entity& shop, int seconds) {
    // When no timer could be started the repair finishes at once, so a player who has paid is not
    // left with a shop that stays closed.
    if (!repairs::startTimer(shop, seconds)) repairs::finish(c, shop);
}
}  // namespace

void eventactions::repairShop(Button& button) {
    Entity* shop = plotAbove(button.owner());
    LocalGameController* c = shop ? controllerOf(*shop) : nullptr;
    if (!shop || !c) return report("RepairShop", button, "no shop with a station controller above the button");
    const int kind = repairs::repairKindOf(*c, *shop);
    if (kind != int(Incident::Maintenance) && kind != int(Incident::PowerTrip))
        return;  // nothing to repair: nothing to pay
    if (!pay(0.1 * shop->get<EconomyComponent>().cost_)) return;
    // The button goes as soon as the repair is paid, so it can't be clicked and charged a second
    // time.
    if (shop->has<ParentComponent>()) shop->get<ParentComponent>().removeGroup("EconomyEvent");
    startOrFinish(*c, *shop,
                  kind == int(Incident::Maintenance) ? incidents::kMaintenanceSeconds : incidents::kPowerTripSeconds);
}

void eventactions::repairFire(Button& button) {
    Entity* plot = plotAbove(button.owner());
    LocalGameController* c = plot ? controllerOf(*plot) : nullptr;
    if (!plot || !c) return report("RepairFire", button, "no plot with a station controller above the button");
    FireState* state = c->fire.stateOf(*plot);
    // A fire that has stopped spreading is turned away before the payment, so a repeated click
    // costs nothing.
    if (!state || !state->spreading) return;
    if (!pay(fire::repairCost(*plot))) return;
    fire::stopSpreading(*c, *plot);
    if (plot->has<ParentComponent>()) plot->get<ParentComponent>().removeGroup("FireEvent");
    startOrFinish(*c, *plot, incidents::kFireSeconds);
}

void eventactions::speedUpRepair(Button& button) {
    Entity* shop = plotAbove(button.owner());
    LocalGameController* c = shop ? controllerOf(*shop) : nullptr;
    if (!shop || !c) return report("SpeedUpRepair", button, "no shop with a station controller above the button");
    // A negative kind means that nothing is under repair. Every other kind passes, unlike in
    // repairShop, which takes two kinds only.
    if (repairs::repairKindOf(*c, *shop) < 0) return;
    // Double the ordinary repair price: a shop costing 200 pays 40 here and 20 in repairShop.
    if (!pay(0.2 * shop->get<EconomyComponent>().cost_)) return;
    repairs::finish(*c, *shop);
}

void eventactions::extinguishFire(Button& button) {
    Entity* mouse = ui::mouse();
    if (!mouse || !mouse->has<Sprite>()) return;
    // The name is looked up first, so an unknown picture gives a console line and the cursor keeps
    // its present look.
    if (!SpriteSheetRegistry::instance().find(button.buttondata_))
        return report("ExtinguishFire", button, "its data names no picture");
    mouse->get<Sprite>().setAnimation(button.buttondata_);
}
