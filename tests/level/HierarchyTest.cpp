/*
 * Checks how entities are tied into trees and what happens to the ties when either end goes.
 * attachChild() puts a child in a named group of its parent's ParentComponent and links back
 * through ChildComponent, and RelativeTransform places the child from that link. Removal has two
 * stages: entities are first queued on their scene, then flushDestroyed() really destroys them, so
 * the tests look at groups and queue between the two. Copying a prototype must rebuild the same
 * ties among the copies, inside the target scene.
 */
#include <gtest/gtest.h>

#include "ecs/EntityInfo.h"
#include "level/Hierarchy.h"
#include "level/ObjectFactory.h"
#include "support/ScratchFolder.h"
#include "support/GameWorld.h"

TEST(HierarchyTest, AChildFollowsItsParentWithItsOffsetAndScale) {
    Entity parent, child;
    parent.add<Transform>().trans = {10, 20, 5, 0};
    ChildComponent& c = child.add<ChildComponent>();
    // The test adds just a ChildComponent, yet the relative and plain transforms can be fetched at
    // once: they come with it.
    RelativeTransform& rel = child.get<RelativeTransform>();
    child.get<Transform>().sca = {3, 3, 0, 0};
    rel.init();
    EXPECT_EQ(child.get<Transform>().sca, (Vec4{3, 3, 0, 0})) << "no parent yet: nothing happens";
    c.parent = parent.info().handle;
    // Both entities are plain locals, not made through a scene, so the entity pointer in the
    // handle is filled in by hand.
    c.parent.entity = &parent;
    rel.update();
    // Never read from a file: the scale becomes (0, 0, 0, 0).
    EXPECT_EQ(child.get<Transform>().sca, (Vec4{}));
    EXPECT_EQ(child.get<Transform>().trans, (Vec4{10, 20, 5, 0}));
    // The offset is added to the parent's position: 10 + 1, 20 - 1 and 5 - 1 give (11, 19, 4). The
    // scale is taken over from relsca.
    rel.reltrans = {1, -1, -1, 0};
    rel.relsca = {2, 2, 0, 0};
    rel.update();
    EXPECT_EQ(child.get<Transform>().trans, (Vec4{11, 19, 4, 0}));
    EXPECT_EQ(child.get<Transform>().sca, (Vec4{2, 2, 0, 0}));
}

TEST(HierarchyTest, DestroyChildrenQueuesGrandchildrenFirstAndKeepsTheGroups) {
    LevelWorld world("LX");
    Level& level = world.current();
    Scene& scene = level.addScene("S");
    auto make = [&](const std::string& name) -> Entity& { return createEntityIn(scene, name).get(); };
    Entity& root = make("root");
    Entity& a = make("a");
    Entity& b = make("b");
    Entity& a1 = make("a1");
    Entity& a2 = make("a2");
    // "Panel" is attached before "Canvas" on purpose: queueing in order of attachment would give a
    // different list from queueing in order of group name.
    attachChild(root, a, "Panel");
    attachChild(root, b, "Canvas");
    attachChild(a, a1, "Panel");
    attachChild(a, a2, "Panel");

    // This queues the descendants and empties the groups, but destroys nothing yet. The names can
    // therefore still be read through the queued handles until the flush below.
    root.get<ParentComponent>().destroyChildren();
    std::vector<std::string> queued;
    for (const EntityHandle& h : scene.destroyQueue) queued.push_back(h.entity->info().name);
    // Groups in name order: "Canvas" before "Panel"; within a child, its own
    // children before it.
    EXPECT_EQ(queued, (std::vector<std::string>{"b", "a1", "a2", "a"}));
    ParentComponent& p = root.get<ParentComponent>();
    // An emptied group still exists and is returned as a pointer to an empty list; a group name
    // that was not used gives null. Callers have to tell the two apart.
    ASSERT_NE(p.getChildren("Canvas"), nullptr);
    EXPECT_TRUE(p.getChildren("Canvas")->empty());
    EXPECT_TRUE(p.getChildren("Panel")->empty());
    EXPECT_EQ(p.getChildren("Nothing"), nullptr);

    level.flushDestroyed();
    EXPECT_EQ(scene.entities.size(), 1u);
    EXPECT_EQ(&scene.entities.front(), &root);

    Entity& c = make("c");
    attachChild(root, c, "Confirmation");
    // Unlike destroyChildren(), this drops the group itself, so looking it up gives null. Its
    // member is queued as before; the count is 1 because the earlier flush emptied the queue.
    p.removeGroup("Confirmation");
    EXPECT_EQ(p.getChildren("Confirmation"), nullptr);
    EXPECT_EQ(scene.destroyQueue.size(), 1u);
}

TEST(HierarchyTest, CopyingAnInstanceCopiesItsSubtreeIntoItsOwnScene) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    // The archetypes looked up below must have been loaded, so the world is started first.
    world.start();
    ObjectFactory& factory = ObjectFactory::instance();

    // A prototype with two children in "Canvas", one of which has a child of its own.
    Entity& proto = *factory.archetypes.at("Crate").entity;
    // Builds an entity the way a prototype's child looks: it lives in "Fac_Default", has an empty
    // name and copies an archetype. The archetype name is set separately after the copy.
    auto child = [&](const std::string& archetype) -> Entity& {
        Entity& e = createEntity("Fac_Default", true, "").get();
        e.copyFrom(*factory.archetypes.at(archetype).entity);
        e.info().archetypeName = archetype;
        return e;
    };
    Entity& left = child("Probe");
    // This copies the very prototype the children will be attached to, so it is made before any
    // attachment, while that prototype has no "Canvas" group.
    Entity& right = child("Crate");
    Entity& grandchild = child("Probe");
    attachChild(proto, left, "Canvas");
    attachChild(proto, right, "Canvas");
    attachChild(right, grandchild, "Panel");
    // A non-zero offset, so that the copy can be told from a freshly made transform.
    right.get<RelativeTransform>().reltrans = {2, 0, 0, 0};

    Scene& beta = world.scene("Beta");
    const std::size_t before = beta.entities.size();
    Entity& copy = *factory.instantiate("Crate", "Beta", false);
    // Four more entities: the copy itself, its two children and the grandchild.
    EXPECT_EQ(beta.entities.size(), before + 4);

    ParentComponent::Group* canvas = copy.get<ParentComponent>().getChildren("Canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->size(), 2u);
    Entity& newLeft = (*canvas)[0]->owner();
    Entity& newRight = (*canvas)[1]->owner();
    // The children must be new entities in Beta that point to the new parent. A link still leading
    // to the prototype would make them follow the wrong entity.
    for (Entity* e : {&newLeft, &newRight}) {
        EXPECT_NE(e, &left);
        EXPECT_NE(e, &right);
        EXPECT_EQ(e->info().handle.scene, &beta);
        EXPECT_EQ(e->get<ChildComponent>().parent.entity, &copy);
        EXPECT_EQ(e->info().name, "");
    }
    EXPECT_EQ(newLeft.info().archetypeName, "Probe");
    EXPECT_EQ(newRight.get<RelativeTransform>().reltrans, (Vec4{2, 0, 0, 0}));
    ParentComponent::Group* panel = newRight.get<ParentComponent>().getChildren("Panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->size(), 1u);
    EXPECT_EQ((*panel)[0]->owner().info().handle.scene, &beta);
    // The same holds one level down: the grandchild's parent is the copied child, not the
    // prototype's.
    EXPECT_EQ((*panel)[0]->parent.entity, &newRight);

    // The scene's init skips the children; the parent's init reaches each once.
    probeLog().clear();
    beta.init();
    int childInits = 0;
    // The probe's log line ends in its entity's name, and the copies have none, so "init " with
    // nothing after it picks out the copied children. The right-hand child is a Crate and is not
    // counted.
    for (const std::string& line : probeLog())
        if (line == "init ") ++childInits;
    EXPECT_EQ(childInits, 2) << "the copied probe child and the grandchild, once each";
}

namespace {
// The references are bound to the world's level and to a scene added to it, so the members must
// stay in this order.
struct TreeWorld {
    LevelWorld world{"LX"};
    Level& level = world.current();
    Scene& scene = level.addScene("S");
    Entity& make(const std::string& name, float x = 0) {
        Entity& e = createEntityIn(scene, name).get();
        e.add<Transform>().trans = {x, 0, 0, 0};
        return e;
    }
    std::vector<std::string> names(ParentComponent& p, const std::string& group) {
        std::vector<std::string> out;
        // A group that does not exist gives an empty list here, just as an empty group does. A
        // null entry is written as "(gone)", so a slot left behind shows up in a comparison.
        if (ParentComponent::Group* g = p.getChildren(group))
            for (ChildComponent* c : *g) out.push_back(c ? c->owner().info().name : "(gone)");
        return out;
    }
    std::vector<std::string> queued() {
        std::vector<std::string> out;
        // Reads names through the queued handles, so it must be called before flushDestroyed()
        // destroys those entities.
        for (const EntityHandle& h : scene.destroyQueue) out.push_back(h.entity->info().name);
        return out;
    }
};
}  // namespace

// The pool gives a destroyed entity's memory to the next entity at once: a
// group entry or a parent link left behind would work on that one.
TEST(HierarchyTest, AChildThatGoesLeavesItsGroupAndAParentThatGoesFirstIsNoLongerFollowed) {
    TreeWorld w;
    Entity& root = w.make("root", 10);
    Entity& a = w.make("a");
    Entity& b = w.make("b");
    Entity& c = w.make("c");
    for (Entity* child : {&a, &b, &c}) attachChild(root, *child, "Panel");
    ParentComponent& p = root.get<ParentComponent>();

    // The child is destroyed directly, without going through its parent, and still has to
    // disappear from the parent's group. The others close up in order.
    w.scene.queueDestroy(b.info().handle);
    w.level.flushDestroyed();
    EXPECT_EQ(w.names(p, "Panel"), (std::vector<std::string>{"a", "c"}));

    a.get<RelativeTransform>().update();
    EXPECT_EQ(a.get<Transform>().trans.x, 10.0f) << "a follows its parent while it lives";
    // The remaining children are not destroyed along with the parent; they just lose their link. p
    // refers into root, so it must not be used after the flush.
    w.scene.queueDestroy(root.info().handle);
    w.level.flushDestroyed();
    EXPECT_EQ(a.get<ChildComponent>().parentEntity(), nullptr);
    EXPECT_EQ(a.get<ChildComponent>().parent.entity, nullptr);
    // Placed at x = 50, so a child that still followed the old address could end up there instead
    // of staying at 10.
    Entity& newcomer = w.make("newcomer", 50);
    a.get<RelativeTransform>().update();
    EXPECT_EQ(a.get<Transform>().trans.x, 10.0f) << "a stays where its parent left it, whoever took its memory";
    // Clearing the old links must not have given the new entity a parent's role.
    EXPECT_FALSE(newcomer.has<ParentComponent>());

    w.scene.queueDestroy(a.info().handle);
    w.scene.queueDestroy(c.info().handle);
    w.level.flushDestroyed();
    // The newcomer is the one left: destroying children whose parent is already gone works without
    // it.
    EXPECT_EQ(w.scene.entities.size(), 1u);
}

TEST(HierarchyTest, RemovingOrReplacingOneChildIsOneOperation) {
    TreeWorld w;
    Entity& root = w.make("root");
    Entity& a = w.make("a");
    Entity& b = w.make("b");
    Entity& c = w.make("c");
    for (Entity* child : {&a, &b, &c}) attachChild(root, *child, "Plots");
    attachChild(b, w.make("b1"), "Panel");
    ParentComponent& p = root.get<ParentComponent>();

    // The group changes at once while the entity is only queued, so the second removal of the same
    // child finds no member and returns false.
    EXPECT_TRUE(p.removeChild("Plots", b));
    EXPECT_EQ(w.names(p, "Plots"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(w.queued(), (std::vector<std::string>{"b1", "b"})) << "its own children first";
    EXPECT_FALSE(p.removeChild("Plots", b)) << "no longer a member";
    EXPECT_FALSE(p.removeChild("Nothing", a));

    Entity& d = w.make("d");
    // Places count in the current list, which is now {a, c}, so place 1 is c. The new child takes
    // that place, the old one joins the queue, and the placed child's component is returned.
    ChildComponent* placed = p.replaceChild("Plots", 1, d);
    ASSERT_EQ(placed, &d.get<ChildComponent>());
    EXPECT_EQ(placed->parentEntity(), &root);
    EXPECT_EQ(w.names(p, "Plots"), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(w.queued(), (std::vector<std::string>{"b1", "b", "c"}));
    // With two members the last place is 1. The refused entity "e" stays in the scene without a
    // parent.
    EXPECT_EQ(p.replaceChild("Plots", 2, w.make("e")), nullptr) << "no such place: nothing changes";
    EXPECT_EQ(w.names(p, "Plots"), (std::vector<std::string>{"a", "d"}));

    // A child taken from another parent leaves that parent's group.
    Entity& other = w.make("other");
    Entity& f = w.make("f");
    attachChild(other, f, "Plots");
    // The entity moves between parents: it leaves the other parent's group without being queued,
    // while "a", whose place it takes, is queued.
    p.replaceChild("Plots", 0, f);
    EXPECT_EQ(w.names(p, "Plots"), (std::vector<std::string>{"f", "d"}));
    EXPECT_TRUE(w.names(other.get<ParentComponent>(), "Plots").empty());

    w.level.flushDestroyed();
    // Destroying the replaced children must not disturb the ones now standing in their places.
    EXPECT_EQ(w.names(p, "Plots"), (std::vector<std::string>{"f", "d"}));
    for (Entity& e : w.scene.entities) EXPECT_NE(e.info().name, "a") << "a was replaced and went";
}
