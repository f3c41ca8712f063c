/*
 * Carries a shop from the cursor into a row, and from a row back to money. buildCarriedShop()
 * checks the cursor and the tutorial, then buildShop() checks the span, takes the payment, spawns
 * the shop and places it. Selling runs in two halves: sellShop() breaks the combos and hands over
 * to the shutter, and finishSale() swaps the plots and pays the refund. The panel's buttons find
 * their shop by climbing the hierarchy with shopAbove().
 */
#include "game/shop/ShopBuilding.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "core/Console.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/basics/Economy.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/Combos.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopTypes.h"
#include "game/shop/ShutterBehaviour.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "ui/Button.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

BuildTutorialHooks& buildTutorialHooks() {
    static BuildTutorialHooks hooks;
    return hooks;
}

namespace {
// A child of `archetype` under `group` of `parent`, when the archetype exists.
Entity* attach(Entity& parent, const std::string& archetype, const std::string& group) {
    ObjectFactory& factory = ObjectFactory::instance();
    const EntityHandle& at = parent.info().handle;
    // Null is an ordinary result here: a shop whose archetype for a part is absent simply goes
    // without that part.
    if (!at.scene || !factory.archetypes.count(archetype)) return nullptr;
    Entity* child = factory.instantiate(archetype, at.scene->name, false);
    attachChild(parent, *child, group);
    return child;
}
}  // namespace

void fitShop(Entity& shop) {
    // The shutter hangs over the shop; a click on the shop opens its
    // information panel, whose display covers the shop's front.
    if (Entity* shutter = attach(shop, "Shutter", "Shutter"))
        shutter->get<RelativeTransform>().relsca = shop.get<Transform>().sca;
    if (Entity* display = attach(shop, "ShopDisplay", "DisplayComponent")) {
        display->get<RelativeTransform>().relsca = shop.get<Transform>().sca;
        // The panel hangs under the display and not directly under the shop, so shopAbove() climbs
        // two levels from the panel to reach it.
        attach(*display, "ShopInfo", "DisplayComponent");
    }
}

Entity* buildShop(Entity& rowEntity, int first, int last, const std::string& archetype, BuildKind kind) {
    if (!rowEntity.has<BlockBehaviour>()) return nullptr;
    BlockBehaviour& row = rowEntity.get<BlockBehaviour>();
    ObjectFactory& factory = ObjectFactory::instance();
    auto proto = factory.archetypes.find(archetype);
    // The prototype must carry an EconomyComponent, because the cost is read from it before any
    // shop exists.
    if (proto == factory.archetypes.end() || !alive(proto->second) || !proto->second.entity->has<EconomyComponent>()) {
        console::line("Build: no shop archetype \"", archetype, "\"; nothing built");
        return nullptr;
    }
    const EntityHandle& at = rowEntity.info().handle;
    // The span is tested before the payment, so a click on occupied plots costs nothing.
    if (!at.scene || !row.spanFree(first, last)) return nullptr;
    // Paid first: a shop the purse cannot pay for is never made.
    const int cost = int(proto->second.entity->get<EconomyComponent>().cost_);
    const bool bought = kind == BuildKind::Bought;
    // A restored shop skips the payment. For a bought one a refusal ends here, before the sound
    // and the spawn.
    if (bought && !AddMoney(-cost)) return nullptr;
    if (SoundManager* sound = Service<SoundManager>::get(); sound && bought)
        sound->playSound("SFX_Construction", false, false, false, false, false);

    Entity* made = spawn(archetype, at.scene->name, [&](Entity& e) {
        EconomyComponent& economy = e.get<EconomyComponent>();
        // EconomyComponent::init() passes over a shop that is not listed, so this is set in the
        // set-up callback and not after spawn() returns.
        economy.listed = true;
        economy.leased = LeaseManager::instance().isLeased(economy.shopid_);
        fitShop(e);
        row.placeShop(first, last, e);
    });
    if (!made) return nullptr;
    Entity& shop = *made;
    EconomyComponent& economy = shop.get<EconomyComponent>();
    if (const ShopType* type = shopType(economy.shopid_); type && shop.has<Sprite>()) {
        Sprite& s = shop.get<Sprite>();
        s.currFrameIndex = 0;
        // A bought shop plays its opening once; a restored one shows the open picture without
        // playing.
        s.isPlaying = s.playingOnce = bought;
        s.setAnimation(std::string(bought ? type->openingAnimation : type->openAnimation));
    }
    // Comes after placeShop(), when the shop already stands in its row at `first`.
    addCombos(shop, first);
    if (bought && buildTutorialHooks().built) buildTutorialHooks().built(archetype, first);
    return &shop;
}

void buildCarriedShop(BuiltEvent event) {
    MouseBehaviour* mouse = ui::mouseBehaviour();
    Entity* carried = mouse ? mouse->held() : nullptr;
    if (!carried || !alive(event.row)) return;
    BuildTutorialHooks& tutorial = buildTutorialHooks();
    // Asked before buildShop(), so a place the tutorial forbids costs nothing and the shop stays
    // on the cursor.
    if (tutorial.allowed && !tutorial.allowed(*event.row.entity, event.first, carried->info().archetypeName)) return;
    if (!buildShop(*event.row.entity, event.first, event.last, carried->info().archetypeName)) return;
    // The picture on the cursor has become the shop.
    destroyWithChildren(*carried);
    // Cleared along with the destruction, so the cursor does not go on referring to the shop it
    // carried.
    mouse->heldEntity = EntityHandle::none();
}

bool finishSale(Entity& shop) {
    if (!shop.has<EconomyComponent>()) return false;
    EconomyComponent& economy = shop.get<EconomyComponent>();
    if (!alive(economy.row) || !economy.row.entity->has<BlockBehaviour>()) return false;
    BlockBehaviour& row = economy.row.entity->get<BlockBehaviour>();
    const int index = row.indexOf(shop);
    // Read before the plot swap: it takes the shop (and its shutter, which
    // may be what is running now) with it at the end of the frame.
    const int refund = int(std::floor(economy.cost_)) / 2;
    // The refund depends on the swap: a shop its row does not know, or a plot that cannot be
    // replaced, pays nothing. A cost of 255 refunds 127, as the halving is in whole numbers.
    if (index < 0 || !row.ReplacePlot(index, std::string(kEmptyPlot))) return false;
    AddMoney(refund);
    return true;
}

bool sellShop(Entity& shop) {
    if (!shop.has<EconomyComponent>()) return false;
    ShutterBehaviour* shutter = shutterOf(shop);
    // Tested before removeCombos(), so a second click during the sale neither breaks combos again
    // nor asks the shutter twice.
    if (shutter && shutter->sellRequested) return false;
    removeCombos(shop);
    // With a shutter, the plots and the refund wait for finishSale(); here the sale is only
    // requested.
    if (shutter) return shutter->requestSale();
    return finishSale(shop);
}

Entity* shopAbove(Entity& entity) {
    Entity* e = &entity;
    // Looks at the entity itself and at up to seven ancestors. An unlisted EconomyComponent, such
    // as an empty plot's, does not count as a shop.
    for (int depth = 0; e && depth < 8; ++depth) {
        if (e->has<EconomyComponent>() && e->get<EconomyComponent>().listed) return e;
        e = e->has<ChildComponent>() ? e->get<ChildComponent>().parentEntity() : nullptr;
    }
    return nullptr;
}

namespace shopactions {
void sellShop(Button& button) {
    // The leading :: is needed, as the button handler of the same name hides the global function
    // inside this namespace.
    if (Entity* shop = shopAbove(button.owner())) ::sellShop(*shop);
}

// Builds nothing, despite sharing a name with the global buildShop(): it only passes the button's
// data to the tutorial.
void buildShop(Button& button) {
    if (buildTutorialHooks().highlight) buildTutorialHooks().highlight(button.buttondata_);
}
}  // namespace shopactions
