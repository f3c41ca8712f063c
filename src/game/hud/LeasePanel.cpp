/*
 * Carries the lease purchase at the day's end from the result card's click to the next day.
 * checkSpawnLease makes the panel below the view and lets it rise, toggleLease changes the choice
 * in LeaseManager, and confirmLease takes the money, commits the choice and sends the panel down.
 * LeasePanelBehaviour::Update polls the total and the purse meanwhile and destroys the panel once
 * it has sunk. The choice and the money live in LeaseManager and GlobalGC, so buttons and panel
 * need not know of each other.
 */
#include "game/hud/LeasePanel.h"

#include <charconv>
#include <cstdio>
#include <iterator>

#include "core/Console.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/controller/DayConductor.h"
#include "game/basics/Economy.h"
#include "game/hud/GameActions.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopMenus.h"
#include "game/basics/Line.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"
#include "ui/FadeScripts.h"
#include "ui/Picking.h"

namespace {
constexpr float kChosenAlpha = 1.0f, kUnchosenAlpha = 0.3f;
constexpr Colour kShort{0.9803f, 0.4901f, 0.5568f, 1.0f};
constexpr Colour kWhite{1, 1, 1, 1};

TextDetails* firstText(Entity& e) {
    if (!e.has<FontComponent>()) return nullptr;
    auto& records = e.get<FontComponent>().records;
    return records.empty() ? nullptr : &records.front();
}

void setAlpha(Entity& e, float alpha) {
    if (e.has<Sprite>()) e.get<Sprite>().colour.a = alpha;
}

// The lease text sits centred under the button.
void placeText(TextDetails& t) {
    // The shift grows with the text's length: "$120" has four characters and moves 3.2 to the
    // left, "2 Days" has six and moves 4.8.
    t.offset.x = -0.8f * float(t.text.size());
    t.offset.y = -6.5f;
}

bool isPrototype(Entity& e) {
    const Level* level = e.info().handle.level;
    return level && level->name() == "Level_Default";
}

// Null when the archetype is unknown, dead or has no EconomyComponent. The pointer leads into the
// prototype itself, so use it at once and do not write through it.
const EconomyComponent* prototypeShop(const std::string& archetype) {
    ObjectFactory& factory = ObjectFactory::instance();
    auto it = factory.archetypes.find(archetype);
    if (it == factory.archetypes.end() || !alive(it->second) || !it->second.entity->has<EconomyComponent>())
        return nullptr;
    return &it->second.entity->get<EconomyComponent>();
}

// The lease button's pop-up: what the shop earns and holds, how long the
// lease runs and what the shop costs to build.
void fillLeasePopUp(Entity& button, int lease) {
    if (isPrototype(button) || !button.has<ParentComponent>()) return;
    auto* group = button.get<ParentComponent>().getChildren("DisplayComponent");
    if (!group) return;
    const ShopType* type = shopType(lease);
    const EconomyComponent* shop = type ? prototypeShop(std::string(type->archetype)) : nullptr;
    if (!shop) return;
    for (ChildComponent* c : *group) {
        if (!c || !c->owner().has<FontComponent>()) continue;
        auto& texts = c->owner().get<FontComponent>().records;
        // The order is that of the pop-up's records: earnings a visit, capacity, lease duration,
        // building cost.
        const std::string values[] = {priceText(shop->moneyPerEntry_), std::to_string(shop->capacity_),
                                      std::to_string(LeaseManager::instance().duration[std::size_t(lease)]),
                                      priceText(shop->cost_)};
        std::size_t i = 0;
        for (TextDetails& t : texts) {
            if (i == 4) break;
            t.text = values[i];
            // The two prices keep their right end near 18: "$3.50" with five characters starts at
            // 9.75, "$12.50" with six at 8.1.
            if (i == 0 || i == 3) t.offset.x = 18.0f - 1.65f * float(t.text.size());
            ++i;
        }
        // The first child with texts is the one filled; later ones are not touched.
        break;
    }
}

CutScene* fader(Entity& e) {
    if (!e.has<ScriptComponent>()) return nullptr;
    auto& scripts = e.get<ScriptComponent>().scripts;
    auto it = scripts.find(CutScene::kScriptName);
    // The cast relies on the map's key: what is filed under CutScene's script name has to be a
    // CutScene.
    return it == scripts.end() ? nullptr : static_cast<CutScene*>(&it->second.Get());
}

// The panel's dark backdrop fades out as the panel sinks.
void fadeBackdrop(Entity& panel) {
    if (!panel.has<ParentComponent>()) return;
    for (auto& [name, group] : panel.get<ParentComponent>().groups())
        for (ChildComponent* c : group)
            if (CutScene* f = c ? fader(c->owner()) : nullptr) {
                f->targetAlpha = 0.0f;
                f->speed = -0.4f;
                f->running = true;
            }
}

// The lease buttons of the panel, in group order.
std::vector<Entity*> leaseButtons(Entity& panel) {
    // The tick may sit in the same group, so the action name picks out the lease buttons. An index
    // into the result is a place in the group, not a lease number.
    std::vector<Entity*> out;
    if (!panel.has<ParentComponent>()) return out;
    if (auto* group = panel.get<ParentComponent>().getChildren("Panel"))
        for (ChildComponent* c : *group)
            if (c && c->owner().has<Button>() && c->owner().get<Button>().buttontype_ == "ToggleLease")
                out.push_back(&c->owner());
    return out;
}
}  // namespace

LeasePanelHooks& leasePanelHooks() {
    static LeasePanelHooks hooks;
    return hooks;
}

bool unlockCutSceneDay(int daysPlayed) {
    // False while the hook is unset, so confirmLease may call the hook without a test of its own.
    // confirmLease and the panel's Update both ask this, so that either the cut scene or the sunk
    // panel leads on to the next day, not both.
    return leasePanelHooks().stationUnlockCutScene && stationOpeningAfter(daysPlayed);
}

std::string leaseButtonText(const Lease& lease) {
    if (lease.daysLeft > 0) return std::to_string(lease.daysLeft) + (lease.daysLeft < 2 ? " Day" : " Days");
    return "$" + std::to_string(lease.cost);
}

std::string priceText(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "$%.2f", value);
    return text;
}

std::string totalCostText(int total) { return "Total Cost : $" + std::to_string(total); }

// The cents are cut off, not rounded: 99.9 shows as $99.
std::string purseText(float money) { return "In the purse : $" + std::to_string(int(money)); }

TextDetails* leaseHint(Entity& panel) {
    if (!panel.has<FontComponent>()) return nullptr;
    for (TextDetails& r : panel.get<FontComponent>().records)
        if (r.nameid == "LeaseHint") return &r;
    return nullptr;
}

int leaseOfButton(const Button& button) {
    const std::string& d = button.buttondata_;
    int t = -1;
    // The whole text has to be the number. "3" passes this test, while "3a" stops early and "" or
    // " 3" gives an error, since from_chars skips no spaces.
    auto [end, error] = std::from_chars(d.data(), d.data() + d.size(), t);
    if (error != std::errc() || end != d.data() + d.size() || !shopType(t)) {
        console::line("Lease button \"", button.owner().info().name, "\": \"", d, "\" is no lease number (1 to ",
                      kShopTypeCount, ")");
        return -1;
    }
    return t;
}

void makeButtonFree(Entity& button) {
    if (!button.has<Button>()) return;
    const int t = leaseOfButton(button.get<Button>());
    LeaseManager& m = LeaseManager::instance();
    if (t < 0 || m.isLeased(t)) return;
    m.makeFree(t);
    setAlpha(button, kChosenAlpha);
    if (TextDetails* text = firstText(button)) {
        text->text = "Free";
        text->offset.x = -3.6f;
        text->offset.y = -6.5f;
    }
}

void LeaseButtonBehaviour::Init() {
    Entity& e = owner();
    if (!e.has<Button>()) return;
    const int t = leaseOfButton(e.get<Button>());
    if (t < 0) {
        // A button whose data names no lease is switched off and keeps the look and text it was
        // made with.
        e.get<Button>().enabled = false;
        return;
    }
    const Lease& lease = LeaseManager::instance().leases[std::size_t(t)];
    setAlpha(e, lease.selected ? kChosenAlpha : kUnchosenAlpha);
    // A running lease is neither bought again nor dropped until it ends.
    e.get<Button>().enabled = lease.daysLeft <= 0;
    if (TextDetails* text = firstText(e)) {
        text->text = leaseButtonText(lease);
        placeText(*text);
    }
    fillLeasePopUp(e, t);
}

float viewLowerEdge() { return -GraphicsClass::kHalfHeight; }

// Returned by reference so that the panel's maker and its end can set and clear it.
EntityHandle& openLeasePanel() { return GlobalGC::instance().leasePanel; }

void LeasePanelBehaviour::Init() {
    if (TextDetails* text = firstText(owner())) text->text.clear();
}

void LeasePanelBehaviour::Update() {
    Entity& panel = owner();
    // A prototype must not get further: the code below could destroy it and ask for the morning.
    if (isPrototype(panel)) return;
    const int total = LeaseManager::instance().totalCost();
    const float money = GlobalGC::instance().purse.money;
    if (TextDetails* text = firstText(panel)) {
        text->text = totalCostText(total);
        // A purse that equals the total is enough, by the same test as in confirmLease.
        text->colour = money < float(total) ? kShort : kWhite;
    }
    // The purse stands beside the tick: the result card it covers showed
    // only the day's takings.
    if (panel.has<FontComponent>() && panel.get<FontComponent>().records.size() > 1)
        std::next(panel.get<FontComponent>().records.begin())->text = purseText(money);
    const Transform& t = panel.get<Transform>();
    // The limit lies between the panel's start and its sinking goal. With an edge at -50 and sca.y
    // 20 it starts at -70, is destroyed below -71 and sinks towards -72. A limit at the start or
    // above would end the panel as it rises, and one beyond the goal would never be passed.
    if (!(t.trans.y < viewLowerEdge() - t.sca.y - 1.0f)) return;
    destroyWithChildren(panel);
    // The handle is cleared only if it still names this panel.
    if (openLeasePanel().entity == &panel) openLeasePanel() = EntityHandle();
    if (!unlockCutSceneDay(GlobalGC::instance().daysPlayed)) dayConductor().ask(DayAsk::Morning);
}

namespace shopactions {

void checkSpawnLease(Button& button) {
    ui::claimClick();
    GlobalGC& gc = GlobalGC::instance();
    // One panel a day's end: a second click while it is up, or while the
    // new station's cut scene covers the card, changes nothing.
    if (!gc.clock.dayEnd_ || alive(openLeasePanel())) return;
    // The hook is tested before the call because calling an empty std::function throws.
    if (leasePanelHooks().cutSceneShowing && leasePanelHooks().cutSceneShowing()) return;
    // The day is counted only when there is a panel to show it.
    if (!ObjectFactory::instance().archetypes.count("LeasePanel"))
        return actions::report("CheckSpawnLease", button, "there is no \"LeasePanel\" archetype");
    // With shown set, WinScreenBehaviour::update does not send the card in again, and puts it back
    // out of sight once the day runs.
    if (Entity* parent = actions::parentOf(button.owner()))
        if (parent->has<WinScreenBehaviour>()) parent->get<WinScreenBehaviour>().shown = true;
    dayConductor().ask(DayAsk::LeasePanel);
    // Its buttons take the new day's prices as they are made; it rises from
    // just below the view.
    Entity* made = openAt("CheckSpawnLease", "LeasePanel", button.owner(), 0.0f, 0.0f);
    if (!made) return;
    Entity& panel = *made;
    Transform& t = panel.get<Transform>();
    t.trans.y = viewLowerEdge() - t.sca.y;
    t.speed = LeasePanelBehaviour::kSpeed;
    t.moveTo(t.trans.x, LeasePanelBehaviour::kShownY, t.trans.z, t.trans.w);
    openLeasePanel() = panel.info().handle;

    // Every other day or so, one of the first eight leases comes free.
    if (randomBelow(2) == 1) {
        const std::vector<Entity*> buttons = leaseButtons(panel);
        // The draw covers eight places even when the panel has fewer buttons. With six, two of the
        // eight draws free nothing, and neither does a draw that hits a lease already chosen.
        const std::size_t k = randomBelow(8);
        if (k < buttons.size()) makeButtonFree(*buttons[k]);
    }
}

void toggleLease(Button& button) {
    ui::claimClick();
    const int t = leaseOfButton(button);
    if (t < 0) return;
    LeaseManager& m = LeaseManager::instance();
    // No money moves here; the choice is paid for in confirmLease. The look is read back from the
    // manager after the toggle.
    m.toggle(t);
    setAlpha(button.owner(), m.isLeased(t) ? kChosenAlpha : kUnchosenAlpha);
}

void confirmLease(Button& button) {
    ui::claimClick();
    Entity* panel = actions::parentOf(button.owner());
    if (!panel) return actions::report("ConfirmLease", button, "no lease panel above it");
    LeaseManager& m = LeaseManager::instance();
    const int total = m.totalCost();
    GlobalGC& gc = GlobalGC::instance();
    // A refused tick leaves the panel up and the choice as it is, so the player can drop leases
    // and try again.
    if (gc.purse.money < float(total)) return;
    // A total of 0 books nothing and goes straight on. When AddMoney refuses, nothing is
    // committed, so no lease starts unpaid.
    if (total > 0 && !AddMoney(-total)) return;
    m.commit();
    // Once paid the tick and the leases are done with.
    for (Entity* b : leaseButtons(*panel)) b->get<Button>().enabled = false;
    // The panel stays in view while it sinks, and a second click on the tick in that time would
    // run the payment again.
    button.enabled = false;
    Transform& t = panel->get<Transform>();
    t.speed = LeasePanelBehaviour::kSpeed;
    t.moveTo(t.trans.x, viewLowerEdge() - t.sca.y - 2.0f, t.trans.z, t.trans.w);
    fadeBackdrop(*panel);
    if (unlockCutSceneDay(gc.daysPlayed))
        leasePanelHooks().stationUnlockCutScene(gc.daysPlayed, button);
    else
        gameactions::changeScene(button);
}

}  // namespace shopactions
