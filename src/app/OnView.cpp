/*
 * Three lookups that differ only in the test they hand to findOnView, which runs it before
 * checking that the entity can be clicked.
 */
#include "app/OnView.h"

#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/shop/CreateComponent.h"
#include "ui/Button.h"

// Empty data accepts the action's button whatever its own data, so the first in scene order wins.
Entity* buttonOnView(const std::string& action, const std::string& data) {
    return findOnView([&](Entity& e) {
        if (!e.has<Button>()) return false;
        const Button& b = e.get<Button>();
        return b.buttontype_ == action && (data.empty() || b.buttondata_ == data);
    });
}

Entity* archetypeOnView(const std::string& name) {
    return findOnView([&](Entity& e) { return e.info().archetypeName == name; });
}

Entity* buildTileOnView(const std::string& shop) {
    return findOnView([&](Entity& e) {
        return e.has<CreateComponent>() && e.get<CreateComponent>().objectname == shop &&
               e.get<CreateComponent>().enabled;
    });
}
