/*
 * Builds, lays out, saves and switches trees of interface entities. Embedded groups are read by
 * making each child from its archetype, adding its saved components and attaching it to the owner;
 * writing turns the group back into numbered members. Canvas init then places its group in a row
 * or column, while a display works out its status at each update and passes it down to the
 * colliders and pictures below it. The subtree operations share one child walk and differ in which
 * groups, colliders and depths they take in.
 */
#include "ui/Canvas.h"

#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "ui/Picking.h"

namespace {
// A new entity of `archetype` beside `owner`: among the prototypes when the
// owner is one, else in the owner's scene. A name without an archetype file
// still gives an entity, with nothing copied, and says so; the archetype
// table is not changed by the asking.
Entity* makeBeside(Entity& owner, const std::string& archetype) {
    Levels& levels = Levels::instance();
    const EntityHandle& h = owner.info().handle;
    if (!h.scene) {
        console::line("Entity ", owner.info().name, " is in no scene: \"", archetype, "\" not made");
        return nullptr;
    }
    ObjectFactory& factory = ObjectFactory::instance();
    const bool prototype = h.level == levels.defaultLevel;
    // Only two homes are accepted, the level of the prototypes and the running level; an owner in
    // any other level gets no entity.
    if (!prototype && h.level != levels.currentLevel) {
        console::line("Entity ", owner.info().name, " is not in the running level: \"", archetype, "\" not made");
        return nullptr;
    }
    if (!factory.archetypes.count(archetype))
        console::line("Entity ", owner.info().name, " names no archetype \"", archetype, "\" (",
                      ObjectFactory::kArchetypeDir, archetype,
                      ".json is missing or was not read): made with nothing copied");
    return factory.instantiateOrEmpty(archetype, h.scene->name, prototype);
}

ParentComponent::Group* groupOf(Entity& e, const std::string& name) {
    return e.has<ParentComponent>() ? e.get<ParentComponent>().getChildren(name) : nullptr;
}

bool skippedGroup(const std::string& name) { return name == "EconomyEvent" || name == "EventTimer"; }
bool keepsCollider(Entity& e) { return e.info().archetypeName == "ChangeShops"; }

// Text has no single switch here: the flag of each record is overwritten, whatever it was before.
void showEntity(Entity& e, bool on) {
    if (e.has<Sprite>()) e.get<Sprite>().visible = on;
    if (e.has<FontComponent>())
        for (TextDetails& record : e.get<FontComponent>().records) record.isactive = on;
}

template <class F>
void forEachChild(Entity& parent, bool skipRepairGroups, F&& f) {
    // Empty slots are passed over. The callback runs while the groups are being walked, so it
    // should change the children's state and not attach or remove children of this parent.
    if (!parent.has<ParentComponent>()) return;
    for (auto& [name, group] : parent.get<ParentComponent>().groups()) {
        if (skipRepairGroups && skippedGroup(name)) continue;
        for (ChildComponent* child : group)
            if (child) f(child->owner());
    }
}
// Whether the cursor touches an active collider below `parent`.
bool subtreeTouched(Entity& parent) {
    bool touched = false;
    forEachChild(parent, false, [&touched](Entity& child) {
        // The walk cannot be broken off, so once a hit is found the remaining calls return at once
        // and keep the result.
        if (touched) return;
        touched = (child.has<BoxCollider>() && ui::mouseTouches(child.get<BoxCollider>())) || subtreeTouched(child);
    });
    return touched;
}
}  // namespace

void readEmbeddedGroup(Entity& owner, const std::string& group, const Json::Value& object) {
    if (!object.isObject()) return;
    // Removed before the new children are made, so that these fill the group from its first place.
    // An empty object therefore clears the group, while a value that is no object leaves it alone.
    if (owner.has<ParentComponent>()) owner.get<ParentComponent>().removeGroup(group);
    ObjectFactory& factory = ObjectFactory::instance();
    const Json::ArrayIndex count = Json::ArrayIndex(object.size());
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& member = json::member(object, std::to_string(i).c_str());
        // The fallback name goes through the same path as any other, so a member without an
        // archetype name is reported by makeBeside unless an archetype is really called that.
        const std::string archetype = json::stringOr(json::element(member, 0), "archetypename", "read wrong");
        Entity* child = makeBeside(owner, archetype);
        // The refusals in makeBeside depend on the owner's scene and level, not on the archetype,
        // so the members after this one would fail in the same way.
        if (!child) return;
        factory.addComponents(*child, member, owner.info().name + " \"" + group + "\"");
        attachChild(owner, *child, group);
    }
}

Json::Value writeEmbeddedGroup(Entity& owner, const std::string& group) {
    Json::Value object(Json::objectValue);
    ParentComponent::Group* children = groupOf(owner, group);
    if (!children) return object;
    for (std::size_t i = 0; i < children->size(); ++i) {
        Json::Value list(Json::arrayValue);
        // An empty slot is written as an empty list, which keeps the member numbers unbroken; the
        // reader counts the members and asks for "0" up to that count.
        if ((*children)[i]) (*children)[i]->owner().writeComponents(list);
        object[std::to_string(i)] = list;
    }
    return object;
}

std::vector<float> rowPositions(float low, float high, float lowMargin, float highMargin, float childHalf, int n) {
    std::vector<float> out;
    if (n <= 0) return out;
    const float start = low + lowMargin + childHalf;
    const float end = high - highMargin - childHalf;
    // A single child must leave here, since the step below divides by n - 1. For three children
    // from -5 to 5 with margins of 1 and a half size of 1, start is -3, end is 3 and the step is
    // 3, giving -3, 0 and 3.
    if (n == 1) return {start};
    const float step = (end - start) / float(n - 1);
    for (int i = 0; i < n; ++i) out.push_back(start + float(i) * step);
    return out;
}

// ---------------------------------------------------------------- Canvas

void Canvas::init() {
    ParentComponent::Group* children = groupOf(owner(), "Canvas");
    if (!children) return;
    const Transform& t = owner().get<Transform>();
    const BoxCollider& box = dependency<BoxCollider>();
    const bool horizontal = canvastype == 1;
    const float centre = horizontal ? t.trans.x : t.trans.y;
    // The same half size as the canvas's collider box, so changing a ratio or the scale also
    // changes the room for the row. The child's scale is passed as its half size, which matches a
    // child box with ratio 1.
    const float half = float(horizontal ? box.ratiox * t.sca.x : box.ratioy * t.sca.y);
    const std::vector<float> at = rowPositions(centre - half, centre + half, leftdownoffset_, rightupoffset_,
                                               horizontal ? objsca_.x : objsca_.y, int(children->size()));
    // Offsets are kept from the canvas itself, so a row stays inside its
    // canvas wherever the canvas stands.
    for (std::size_t i = 0; i < children->size(); ++i) {
        // An empty slot still has its position in the row, so it leaves a gap and the later
        // children do not move up.
        if (!(*children)[i]) continue;
        Entity& child = (*children)[i]->owner();
        RelativeTransform& rel = child.get<RelativeTransform>();
        rel.relsca = objsca_;
        rel.reltrans = {0, 0, 0, 0};
        (horizontal ? rel.reltrans.x : rel.reltrans.y) = at[i] - centre;
        // The world transform is set along with the relative one, so the child stands in its place
        // at once. With the canvas at 10 and a position of 7, the offset is -3 and the child lands
        // on 7 again.
        Transform& ct = child.get<Transform>();
        ct.trans = {t.trans.x + rel.reltrans.x, t.trans.y + rel.reltrans.y, t.trans.z, t.trans.w};
        ct.sca = objsca_;
    }
}

void Canvas::write(Json::Value& json) const {
    writeFields(*this, json);
    json["buttonlist_"] = writeEmbeddedGroup(owner(), "Canvas");
}

void Canvas::read(const Json::Value& json) {
    readFields(*this, json);
    readEmbeddedGroup(owner(), "Canvas", json::member(json, "buttonlist_"));
}

// ---------------------------------------------------------------- CircleCanvas

void CircleCanvas::init() {
    // The new entities are not attached to the owner; the handles in created are the only link
    // kept here. Each call makes the whole list again and adds to the handles already there.
    for (const std::string& name : archetypes)
        if (Entity* e = makeBeside(owner(), name)) created.push_back(e->info().handle);
}

// ---------------------------------------------------------------- Panel

void Panel::write(Json::Value& json) const { json["namelist_"] = writeEmbeddedGroup(owner(), "Panel"); }

void Panel::read(const Json::Value& json) { readEmbeddedGroup(owner(), "Panel", json::member(json, "namelist_")); }

// ---------------------------------------------------------------- DisplayComponent

void DisplayComponent::init() {
    // Colliders start off even when the display starts shown; update switches them on, and only
    // while isactive_ is set.
    setSubtreeColliders(owner(), false);
    setSubtreeVisible(owner(), displaystatus_);
}

void DisplayComponent::update() {
    if (!groupOf(owner(), "DisplayComponent")) return;
    const BoxCollider& own = dependency<BoxCollider>();
    switch (type_) {
        case 0:
            // Follows the display's own box alone, so moving the cursor from it onto a child
            // outside that box hides the display.
            displaystatus_ = ui::mouseTouches(own);
            break;
        case 1:
            // A click on a button of the open pop-up is not a click elsewhere:
            // the pop-up stays, so the button (updated after its display)
            // still has its collider when it looks at the same click.
            if (!ui::clickWaiting()) break;
            // A click on the display's own box toggles it unless a button above answers that
            // click. A click outside closes it, except when it is open and the click touches an
            // active collider below it.
            if (ui::mouseTouches(own)) {
                if (!ui::buttonAnswersAbove(owner())) displaystatus_ = !displaystatus_;
            } else if (!(displaystatus_ && subtreeTouched(owner())))
                displaystatus_ = false;
            break;
        case 2:
            // Unlike type 1, a click elsewhere changes nothing here.
            if (ui::clickWaiting() && ui::mouseTouches(own) && !ui::buttonAnswersAbove(owner()))
                displaystatus_ = !displaystatus_;
            break;
        default:
            break;
    }
    // Never claims the click: a button inside the display that lies under
    // the same click still fires.
    if (isactive_) {
        // Applied at each update and not only on a change, so children attached later take the
        // status too. With isactive_ off the status still changes, but the subtree is left as it
        // is.
        setSubtreeColliders(owner(), displaystatus_);
        setSubtreeVisible(owner(), displaystatus_);
    }
}

void DisplayComponent::write(Json::Value& json) const {
    writeFields(*this, json);
    json["displayname_"] = writeEmbeddedGroup(owner(), "DisplayComponent");
}

void DisplayComponent::read(const Json::Value& json) {
    readFields(*this, json);
    readEmbeddedGroup(owner(), "DisplayComponent", json::member(json, "displayname_"));
}

// ---------------------------------------------------------------- subtrees

void setSubtreeColliders(Entity& parent, bool on) {
    forEachChild(parent, true, [on](Entity& child) {
        // Only the entity's own collider is spared: the walk goes on below a "ChangeShops" entity
        // and switches its children. A skipped repair group, in contrast, is left out with
        // everything under it.
        if (child.has<BoxCollider>() && !keepsCollider(child)) child.get<BoxCollider>().isactive_ = on;
        setSubtreeColliders(child, on);
    });
}

void setSubtreeVisible(Entity& parent, bool on) {
    forEachChild(parent, true, [on](Entity& child) {
        showEntity(child, on);
        setSubtreeVisible(child, on);
    });
}

namespace {
// Differs from setSubtreeColliders in one point: the repair groups are switched as well.
void treeChildColliders(Entity& parent, bool on) {
    forEachChild(parent, false, [on](Entity& child) {
        if (child.has<BoxCollider>() && !keepsCollider(child)) child.get<BoxCollider>().isactive_ = on;
        treeChildColliders(child, on);
    });
}
}  // namespace

void setTreeColliders(Entity& entity, bool on) {
    // The root's own collider is included and is switched whatever its archetype; the
    // "ChangeShops" exception applies from its children down.
    if (entity.has<BoxCollider>()) entity.get<BoxCollider>().isactive_ = on;
    treeChildColliders(entity, on);
}

void setSubtreeVisibleTo(Entity& parent, bool on, int depth) {
    // The parent counts as the first level: depth 2 reaches its children, 3 its grandchildren as
    // well, and 1 or less nothing. The parent itself is never switched, and the repair groups are
    // included.
    if (depth <= 1) return;
    forEachChild(parent, false, [on, depth](Entity& child) {
        showEntity(child, on);
        setSubtreeVisibleTo(child, on, depth - 1);
    });
}

void moveTreeToLayer(const std::string& layer, Entity& parent) {
    // Without a graphics service the tree simply keeps its layer.
    if (GraphicsClass* graphics = Service<GraphicsClass>::get()) graphics->setLayerTree(parent, layer, 0.0f);
}
