/*
 * Decides whether the mouse's box overlaps another collider's. The touches test first rules out
 * colliders that are off or not shown, then builds both boxes from the current transforms and
 * compares them.
 */
#include "ui/BoxCollider.h"

#include "ecs/EntityInfo.h"
#include "graphics/Sprite.h"
#include "level/Level.h"

Box boxOf(const BoxCollider& collider) {
    const Transform& t = collider.dependency<Transform>();
    const double cx = t.trans.x, cy = t.trans.y;
    // Centre 3, scale 2 and ratio 0.5 give a half width of 1: the box runs from 2 to 4.
    const double hw = double(t.sca.x) * collider.ratiox, hh = double(t.sca.y) * collider.ratioy;
    return {cx - hw, cx + hw, cy - hh, cy + hh};
}

bool boxesOverlap(const Box& a, const Box& b) {
    return a.left < b.right && a.bottom < b.top && b.left < a.right && b.bottom < a.top;
}

namespace {
bool spriteShown(Entity& e) { return !e.has<Sprite>() || e.get<Sprite>().visible; }
}  // namespace

bool touches(const BoxCollider& a, const BoxCollider& b) {
    if (!a.isactive_ || !b.isactive_) return false;
    Entity& ea = a.owner();
    Entity& eb = b.owner();
    const Scene* sa = ea.info().handle.scene;
    const Scene* sb = eb.info().handle.scene;
    if (!sb || !sb->active) return false;
    // The cursor lives among the prototypes, in a scene that is never
    // active: it alone is spared this check.
    if (ea.info().archetypeName != "mouse" && (!sa || !sa->active)) return false;
    // The mouse is spared the active check only; its scene must still exist and be visible.
    if (!sa || !sa->visible || !sb->visible) return false;
    if (!spriteShown(eb) || !spriteShown(ea)) return false;
    return boxesOverlap(boxOf(a), boxOf(b));
}
