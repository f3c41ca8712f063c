#include "ui/BoxCollider.h"

#include "core/JsonRead.h"
#include "ecs/EntityInfo.h"
#include "graphics/Sprite.h"
#include "level/Level.h"

void BoxCollider::write(Json::Value& json) const {
    json["ratiox"] = json::floatValue(float(ratiox));
    json["ratioy"] = json::floatValue(float(ratioy));
    json["isactive_"] = isactive_;
}

void BoxCollider::read(const Json::Value& json) {
    // The ratios pass through float, as they are kept in the files.
    float f = 0;
    if (json::readFloat(json, "ratiox", f)) ratiox = f;
    if (json::readFloat(json, "ratioy", f)) ratioy = f;
    json::readBool(json, "isactive_", isactive_);
}

void BoxCollider::copyTo(BoxCollider& other) const {
    other.ratiox = ratiox;
    other.ratioy = ratioy;
    other.isactive_ = isactive_;
}

Box boxOf(const BoxCollider& collider) {
    const Transform& t = collider.dependency<Transform>();
    const double cx = t.trans.x, cy = t.trans.y;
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
    if (!sa || !sa->visible || !sb->visible) return false;
    if (!spriteShown(eb) || !spriteShown(ea)) return false;
    return boxesOverlap(boxOf(a), boxOf(b));
}
