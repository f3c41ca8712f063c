#pragma once
// The components of one type that belong to the game in play: every entry
// of the type's store outside the default level. The prototypes parked in
// its "Fac_Default" live for the whole run and must never count as a
// station, a stair or a shop; an entity that is in no level yet counts
// neither.

#include "ecs/EntityInfo.h"
#include "level/Levels.h"

// fn(T&) for each such component, in creation order. fn may queue entities
// for destruction; a component made while the walk runs may or may not be
// reached.
template <class T, class F>
void forEachLive(F&& fn) {
    const Level* prototypes = Levels::instance().defaultLevel;
    for (T& component : ComponentStore<T>::items()) {
        const Level* level = component.owner().info().handle.level;
        if (level && level != prototypes) fn(component);
    }
}
