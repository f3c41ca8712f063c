/*
 * Flattens a live shop into a ShopState: its own fields come from its EconomyComponent, its place
 * from the plot row that component points at. shopRows supplies the numbering, so a row number
 * holds only while the scene keeps its entities in the same order.
 */
#include "game/shop/ShopState.h"

#include <algorithm>

#include "ecs/EntityInfo.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/EconomyComponent.h"
#include "level/Level.h"

std::vector<Entity*> shopRows(Scene& scene) {
    std::vector<Entity*> rows;
    for (Entity& e : scene.entities)
        if (e.has<BlockBehaviour>()) rows.push_back(&e);
    return rows;
}

ShopState shopState(Entity& shop) {
    const EconomyComponent& e = shop.get<EconomyComponent>();
    ShopState s;
    s.archetype = shop.info().archetypeName;
    s.size = e.size();
    s.type = e.shopid_;
    s.closed = e.closed;
    s.leased = e.leased;
    s.combos = int(e.inCombo);
    s.takings = e.takings;
    s.users = e.users;
    s.capacity = e.capacity_;
    if (alive(e.row) && e.row.entity->has<BlockBehaviour>() && e.row.scene) {
        s.scene = e.row.scene->name;
        const std::vector<Entity*> rows = shopRows(*e.row.scene);
        const auto row = std::find(rows.begin(), rows.end(), e.row.entity);
        const int slot = e.row.entity->get<BlockBehaviour>().indexOf(shop);
        // Row and slot are set together or not at all; a shop its row doesn't list keeps -1 for
        // both.
        if (row != rows.end() && slot >= 0) {
            s.row = int(row - rows.begin());
            s.slot = slot;
        }
    }
    return s;
}
