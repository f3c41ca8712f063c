#pragma once
// What the player can click, found the way the player finds it: by what it
// is (its archetype), what it does (its button action) or, for a tile of the
// build menu, the shop it builds, among what is on view now. The bot and the scripted clicks of --input look things up here,
// so a test that names its target survives a change of layout.

#include <string>

#include "ecs/Entity.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "ui/Picking.h"

// The first entity in the running level that the player could click
// (ui::clickableOnView), scenes and entities in their order, that `match`
// accepts; null when none does.
template <typename Match>
Entity* findOnView(Match match) {
    Level* level = Levels::instance().currentLevel;
    if (!level) return nullptr;
    for (Scene& scene : level->scenes()) {
        if (!scene.active || !scene.visible) continue;
        for (Entity& e : scene.entities)
            if (match(e) && ui::clickableOnView(e)) return &e;
    }
    return nullptr;
}

// The button on view whose action is `action` (and whose data is `data`,
// when given).
Entity* buttonOnView(const std::string& action, const std::string& data = {});
// The entity on view made from the archetype `name`.
Entity* archetypeOnView(const std::string& name);
// The enabled tile of the build menu on view that builds the shop archetype `shop`.
Entity* buildTileOnView(const std::string& shop);
