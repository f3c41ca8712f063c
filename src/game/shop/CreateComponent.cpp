/*
 * Runs a build button that puts a new shop on the cursor. Per frame it reads price, size and type
 * from the shop's archetype, compares them with the leases, the purse and the free plots, and sets
 * the button's reason, label, colour and enabled state. A click is judged by the enabled state
 * left from the frame before, as the new one is set at the end. No money is taken here.
 */
#include "game/shop/CreateComponent.h"

#include "core/Console.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopBuilding.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

// The first obstacle wins, in the order lease, money, room. Having exactly the price is enough:
// 500 against 500 passes, while 500 against 300 gives "Needs $500".
std::string CreateComponent::reasonFor(bool leased, int price, float money, bool room, int size) {
    if (!leased) return "Not leased";
    if (float(price) > money) return "Needs $" + std::to_string(price);
    if (!room) return "No free plot for a size-" + std::to_string(size) + " shop";
    return "";
}

bool CreateComponent::roomFor(Scene& scene, int size) {
    bool anyRow = false;
    for (Entity& e : scene.entities) {
        if (!e.has<BlockBehaviour>()) continue;
        anyRow = true;
        const BlockBehaviour& row = e.get<BlockBehaviour>();
        // A row of 5 plots is tried for a size-2 shop at entries 0 to 3. A shop wider than the row
        // gets no try at all.
        for (int first = 0; first + size <= row.plotCount(); ++first)
            if (row.spanFree(first, first + size - 1)) return true;
    }
    // A scene without any row counts as having room, so the button is not blocked there.
    return !anyRow;
}

void CreateComponent::update() {
    ObjectFactory& factory = ObjectFactory::instance();
    auto proto = factory.archetypes.find(objectname);
    if (proto == factory.archetypes.end() || !alive(proto->second) || !proto->second.entity->has<EconomyComponent>()) {
        // The message is printed once per component, not once per frame.
        if (!reported_) console::line("Build button: \"", objectname, "\" is no shop archetype; it builds nothing");
        reported_ = true;
        enabled = false;
        reason.clear();
        if (owner().has<Sprite>()) owner().get<Sprite>().colour = kNotLeased;
        return;
    }
    const EconomyComponent& shop = proto->second.entity->get<EconomyComponent>();
    const int price = int(shop.cost_);
    GlobalGC& gc = GlobalGC::instance();
    const bool touched = ui::mouseTouches(dependency<BoxCollider>());
    MouseBehaviour* mouse = ui::mouseBehaviour();
    const bool leased = LeaseManager::instance().isLeased(shop.shopid_);
    const bool affordable = float(price) <= gc.purse.money;
    const EntityHandle& self = owner().info().handle;
    const bool room = !self.scene || roomFor(*self.scene, shop.size());
    reason = reasonFor(leased, price, gc.purse.money, room, shop.size());

    if (!gc.clock.dayEnd_ && mouse && !mouse->held() && enabled && leased && touched && ui::clickWaiting()) {
        // The click is claimed even if no shop follows, so a press on the button does not pass on
        // to something else.
        ui::claimClick();
        if (buildTutorialHooks().picked) buildTutorialHooks().picked(owner());
        // Tested again because `enabled` dates from the last frame, and money or plots may have
        // gone since.
        if (affordable && room) {
            const bool prototype = self.scene && self.scene->name == "Scene_Default";
            Entity& carried = *factory.instantiate(objectname, self.scene ? self.scene->name : "", prototype);
            mouse->heldEntity = carried.info().handle;
            if (carried.has<Sprite>())
                if (GraphicsClass* g = Service<GraphicsClass>::get()) g->changeLayer(carried.get<Sprite>(), "Tutorial");
            // The new shop starts at the cursor instead of at its archetype's position.
            carried.get<Transform>().trans = mouse->dependency<Transform>().trans;
        }
    }

    if (owner().has<FontComponent>() && !owner().get<FontComponent>().records.empty())
        owner().get<FontComponent>().records.front().text = "$" + std::to_string(price);

    // These cases follow the same order as reasonFor, so colour and reason name the same obstacle;
    // change them together.
    Colour colour = kPlain;
    if (!leased) {
        colour = kNotLeased;
        enabled = false;
    } else if (!affordable) {
        colour = kTooDear;
        enabled = false;
    } else if (!room) {
        colour = kNoRoom;
        enabled = false;
    } else {
        // The hover look follows last frame's state, as the button was then.
        colour = enabled && touched ? kHover : kPlain;
        enabled = true;
    }
    if (owner().has<Sprite>()) owner().get<Sprite>().colour = colour;
}
