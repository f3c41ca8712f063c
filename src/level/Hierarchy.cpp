#include "level/Hierarchy.h"

#include "core/JsonRead.h"
#include "ecs/EntityInfo.h"
#include "level/Level.h"

void RelativeTransform::follow() {
    Entity& self = owner();
    if (!self.has<ChildComponent>()) return;
    Entity* parent = self.get<ChildComponent>().parent.entity;
    if (!parent || !parent->has<Transform>()) return;
    const Vec4& p = parent->get<Transform>().trans;
    Transform& t = dependency<Transform>();
    t.trans = {p.x + reltrans.x, p.y + reltrans.y, p.z + reltrans.z, p.w + reltrans.w};
    t.sca = relsca;
}

ChildComponent::ChildComponent(Entity& owner) : Component(owner) { owner.add<RelativeTransform>(); }

void ParentComponent::addChild(ChildComponent& child, const std::string& group) { groups[group].push_back(&child); }

ParentComponent::Group* ParentComponent::getChildren(const std::string& group) {
    auto it = groups.find(group);
    return it == groups.end() ? nullptr : &it->second;
}

void ParentComponent::queueSubtree(Group& group) {
    for (ChildComponent* child : group) {
        Entity& e = child->owner();
        if (e.has<ParentComponent>()) e.get<ParentComponent>().destroyChildren();
        const EntityHandle& h = e.info().handle;
        if (h.scene) h.scene->queueDestroy(h);
    }
    group.clear();
}

void ParentComponent::destroyChildren() {
    for (auto& [name, group] : groups) queueSubtree(group);
}

void ParentComponent::removeGroup(const std::string& group) {
    auto it = groups.find(group);
    if (it == groups.end()) return;
    queueSubtree(it->second);
    groups.erase(it);
}

void ParentComponent::setLayerTree(const std::string&, float) {}

void ParentComponent::init() {
    for (auto& [name, group] : groups)
        for (ChildComponent* child : group) child->owner().initComponents();
}

void ParentComponent::copyTo(ParentComponent& other) const {
    const EntityHandle& to = other.owner().info().handle;
    const bool prototype = to.level && to.level->name() == "Level_Default";
    for (const auto& [name, sourceGroup] : groups) {
        Group& group = other.groups[name];
        group.resize(sourceGroup.size(), nullptr);
        for (std::size_t i = 0; i < sourceGroup.size(); ++i) {
            Entity& source = sourceGroup[i]->owner();
            // Children of a prototype stay among the prototypes; children of
            // an instance go into the instance's own scene.
            if (!prototype && !to.scene) programError("ParentComponent:: copy outside any scene");
            Entity& copy = (prototype ? createEntity("Fac_Default", true, "") : createEntityIn(*to.scene, "")).get();
            copy.info().archetypeName = source.info().archetypeName;
            copy.copyFrom(source);
            ChildComponent& c = copy.add<ChildComponent>();
            c.parent = to;
            group[i] = &c;
        }
    }
}

ChildComponent& attachChild(Entity& parent, Entity& child, const std::string& group) {
    ChildComponent& c = child.add<ChildComponent>();
    c.parent = parent.info().handle;
    parent.add<ParentComponent>().addChild(c, group);
    return c;
}
