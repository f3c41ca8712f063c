/*
 * Writes the texts of the two strips that hang from a build button, out of the button's
 * CreateComponent and the shop archetype it names. Both fill functions run at Init and again at
 * every Update, so a changed lease, price or reason shows without any event. Parent, archetype and
 * shop are looked up afresh each time and no pointer is kept. The prototypes in Level_Default are
 * left alone.
 */
#include "game/hud/InfoHover.h"

#include "core/Console.h"
#include "ecs/EntityInfo.h"
#include "game/shop/CreateComponent.h"
#include "game/shop/EconomyComponent.h"
#include "game/hud/LeasePanel.h"
#include "game/shop/Leases.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"

void InfoHover::fill() {
    Entity& e = owner();
    const Level* level = e.info().handle.level;
    if ((level && level->name() == "Level_Default") || !e.has<FontComponent>()) return;
    Entity* parent = e.has<ChildComponent>() ? e.get<ChildComponent>().parentEntity() : nullptr;
    if (!parent || !parent->has<CreateComponent>()) {
        // fill runs every frame, so the flag holds this report to one line per pop-up.
        if (!reported_) console::line("InfoHover on \"", e.info().name, "\": its parent is no build button");
        reported_ = true;
        return;
    }
    ObjectFactory& factory = ObjectFactory::instance();
    auto it = factory.archetypes.find(parent->get<CreateComponent>().objectname);
    // The build button itself says when it names no shop.
    if (it == factory.archetypes.end() || !alive(it->second) || !it->second.entity->has<EconomyComponent>()) return;
    const EconomyComponent& shop = it->second.entity->get<EconomyComponent>();
    const LeaseManager& leases = LeaseManager::instance();
    const std::string days = leases.running(shop.shopid_)
                                 ? std::to_string(leases.leases[std::size_t(shop.shopid_)].daysLeft)
                                 : std::string("-");
    const std::string values[] = {std::to_string(shop.capacity_), priceText(shop.moneyPerEntry_), days};
    std::size_t i = 0;
    // The records are filled by position: capacity, price, days left. Records past the third keep
    // their text.
    for (TextDetails& t : e.get<FontComponent>().records) {
        if (i == 3) break;
        t.text = values[i++];
    }
}

void BuildReason::fill() {
    Entity& e = owner();
    const Level* level = e.info().handle.level;
    if ((level && level->name() == "Level_Default") || !e.has<FontComponent>()) return;
    Entity* parent = e.has<ChildComponent>() ? e.get<ChildComponent>().parentEntity() : nullptr;
    // Without a build button above it the reason is empty, which hides the strip below.
    const std::string reason =
        parent && parent->has<CreateComponent>() ? parent->get<CreateComponent>().reason : std::string();
    auto& records = e.get<FontComponent>().records;
    if (!records.empty()) records.front().text = reason;
    // The strip is there only while it has something to say.
    if (e.has<Sprite>()) e.get<Sprite>().colour.a = reason.empty() ? 0.0f : 1.0f;
}
