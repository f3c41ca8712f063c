/*
 * Keeps a tree of separate entities consistent while its members move or are destroyed in varying
 * order. Links both ways are entity handles that own nothing: a child names its parent, and a
 * parent's named groups list its children. A child that goes or moves only marks its old parent
 * stale; that parent erases dead or foreign entries when its groups are next looked up.
 * Destruction is queued in the scenes, children ahead of their parent, and happens when the level
 * flushes its queues.
 */
#include "level/Hierarchy.h"

#include <algorithm>

#include "core/JsonRead.h"
#include "ecs/EntityInfo.h"
#include "level/Level.h"

void RelativeTransform::follow() {
    Entity& self = owner();
    if (!self.has<ChildComponent>()) return;
    // A parent that is gone is not followed: its memory may hold another entity by now.
    Entity* parent = self.get<ChildComponent>().parentEntity();
    // Without a parent position the child stays where it last was.
    if (!parent || !parent->has<Transform>()) return;
    const Vec4& p = parent->get<Transform>().trans;
    Transform& t = dependency<Transform>();
    // Worked out afresh from the parent, so repeated calls do not add up: parent x 100 and offset
    // 5 give 105 every time.
    t.trans = {p.x + reltrans.x, p.y + reltrans.y, p.z + reltrans.z, p.w + reltrans.w};
    t.sca = relsca;
}

ChildComponent::ChildComponent(Entity& owner) : Component(owner) { owner.add<RelativeTransform>(); }

// Only a flag is set, so the parent's vectors do not shift under a loop that may be walking them.
ChildComponent::~ChildComponent() {
    if (Entity* p = parentEntity(); p && p->has<ParentComponent>()) p->get<ParentComponent>().childLeft();
}

ChildLink::ChildLink(ChildComponent& child) : child_(child.owner().info().handle) {}

ChildComponent* ChildLink::get() const {
    // The slot of a component that is being destroyed is already empty, so a
    // child reads as gone from the moment its ChildComponent starts to go.
    if (!alive(child_) || !child_.entity->has<ChildComponent>()) return nullptr;
    return &child_.entity->get<ChildComponent>();
}

ParentComponent::~ParentComponent() {
    // A child that moved to another parent can still be listed here, hence the check: its new link
    // must not be cut.
    for (auto& [name, group] : groups_)
        for (const ChildLink& link : group)
            if (ChildComponent* c = link.get(); c && c->parent.entity == &owner()) c->parent.entity = nullptr;
}

void ParentComponent::dropGone() {
    if (!stale_) return;
    stale_ = false;
    Entity* self = &owner();
    for (auto& [name, group] : groups_)
        std::erase_if(group, [self](const ChildLink& link) {
            ChildComponent* c = link.get();
            // The second test drops children that live on under another parent.
            return !c || c->parent.entity != self;
        });
}

ParentComponent::Groups& ParentComponent::groups() {
    dropGone();
    return groups_;
}

void ParentComponent::addChild(ChildComponent& child, const std::string& group) {
    // Overwrites the link without telling a former parent, so leaveParent must run before this,
    // while the link still names that parent.
    child.parent = owner().info().handle;
    groups_[group].emplace_back(child);
}

ParentComponent::Group* ParentComponent::getChildren(const std::string& group) {
    dropGone();
    auto it = groups_.find(group);
    return it == groups_.end() ? nullptr : &it->second;
}

void destroyWithChildren(Entity& entity) {
    if (entity.has<ParentComponent>()) entity.get<ParentComponent>().destroyChildren();
    const EntityHandle& h = entity.info().handle;
    if (h.scene) h.scene->queueDestroy(h);
}

void ParentComponent::queueSubtree(Group& group) {
    // Each child is queued and its children with it, depth first; the group
    // is emptied once the walk is over.
    for (std::size_t i = 0; i < group.size(); ++i)
        if (ChildComponent* child = group[i]) destroyWithChildren(child->owner());
    group.clear();
}

void ParentComponent::destroyChildren() {
    dropGone();
    for (auto& [name, group] : groups_) queueSubtree(group);
}

void ParentComponent::removeGroup(const std::string& group) {
    dropGone();
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    queueSubtree(it->second);
    groups_.erase(it);
}

bool ParentComponent::removeChild(const std::string& group, Entity& child) {
    Group* members = getChildren(group);
    if (!members || !child.has<ChildComponent>()) return false;
    ChildComponent* c = &child.get<ChildComponent>();
    auto it = std::find_if(members->begin(), members->end(), [c](const ChildLink& l) { return l.get() == c; });
    if (it == members->end()) return false;
    // Only the entry goes now; the child still names this parent until the flush destroys it.
    members->erase(it);
    destroyWithChildren(child);
    return true;
}

ChildComponent* ParentComponent::replaceChild(const std::string& group, std::size_t index, Entity& newChild) {
    Group* members = getChildren(group);
    if (!members || index >= members->size()) return nullptr;
    ChildComponent* old = (*members)[index];
    // Going on would queue for destruction the very child being placed.
    if (old && &old->owner() == &newChild) return old;
    ChildComponent& c = newChild.add<ChildComponent>();
    leaveParent(c);
    // Already a member of this group: it keeps the one place it is given.
    for (std::size_t i = 0; i < members->size();) {
        if (i != index && (*members)[i].get() == &c) {
            members->erase(members->begin() + std::ptrdiff_t(i));
            // Keeps index on the same member after the shift. With A, B, C, index 2 and A as the
            // new child, A is erased, index becomes 1 and still means C; the result is B, A.
            if (i < index) --index;
        } else {
            ++i;
        }
    }
    c.parent = owner().info().handle;
    (*members)[index] = ChildLink(c);
    // Comes after the relinking: a new child taken from directly under the old one now names this
    // parent, so the old one's dropGone removes it from the groups and it is not queued with them.
    if (old) destroyWithChildren(old->owner());
    return &c;
}

void ParentComponent::init() {
    dropGone();
    // By index: a child's init may add children to this parent.
    for (auto& [name, group] : groups_)
        for (std::size_t i = 0; i < group.size(); ++i)
            if (ChildComponent* child = group[i]) child->owner().initComponents();
}

void ParentComponent::copyTo(ParentComponent& other) const {
    const EntityHandle& to = other.owner().info().handle;
    const bool prototype = to.level && to.level->name() == "Level_Default";
    for (const auto& [name, sourceGroup] : groups_) {
        // Creates the group even when the source's is empty, so the copy answers to the same group
        // names.
        Group& group = other.groups_[name];
        for (const ChildLink& link : sourceGroup) {
            ChildComponent* sourceChild = link.get();
            // A const method cannot drop stale entries, so gone children are passed over here.
            if (!sourceChild) continue;
            Entity& source = sourceChild->owner();
            // Children of a prototype stay among the prototypes; children of
            // an instance go into the instance's own scene.
            if (!prototype && !to.scene) programError("ParentComponent:: copy outside any scene");
            Entity& copy = (prototype ? createEntity("Fac_Default", true, "") : createEntityIn(*to.scene, "")).get();
            copy.info().archetypeName = source.info().archetypeName;
            copy.copyFrom(source);
            ChildComponent& c = copy.add<ChildComponent>();
            c.parent = to;
            group.emplace_back(c);
        }
    }
}

void leaveParent(ChildComponent& child) {
    if (Entity* previous = child.parentEntity(); previous && previous->has<ParentComponent>())
        previous->get<ParentComponent>().childLeft();
}

ChildComponent& attachChild(Entity& parent, Entity& child, const std::string& group) {
    ChildComponent& c = child.add<ChildComponent>();
    if (c.parentEntity() != &parent) leaveParent(c);
    parent.add<ParentComponent>().addChild(c, group);
    return c;
}
