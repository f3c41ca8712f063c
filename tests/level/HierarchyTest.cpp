#include <gtest/gtest.h>

#include "ecs/EntityInfo.h"
#include "level/Hierarchy.h"
#include "level/ObjectFactory.h"
#include "support/GameWorld.h"

TEST(HierarchyTest, AChildFollowsItsParentWithItsOffsetAndScale) {
    Entity parent, child;
    parent.add<Transform>().trans = {10, 20, 5, 0};
    ChildComponent& c = child.add<ChildComponent>();
    RelativeTransform& rel = child.get<RelativeTransform>();
    child.get<Transform>().sca = {3, 3, 0, 0};
    rel.init();
    EXPECT_EQ(child.get<Transform>().sca, (Vec4{3, 3, 0, 0})) << "no parent yet: nothing happens";
    c.parent = parent.info().handle;
    c.parent.entity = &parent;
    rel.update();
    // Never read from a file: the scale becomes (0, 0, 0, 0).
    EXPECT_EQ(child.get<Transform>().sca, (Vec4{}));
    EXPECT_EQ(child.get<Transform>().trans, (Vec4{10, 20, 5, 0}));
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
    attachChild(root, a, "Panel");
    attachChild(root, b, "Canvas");
    attachChild(a, a1, "Panel");
    attachChild(a, a2, "Panel");

    root.get<ParentComponent>().destroyChildren();
    std::vector<std::string> queued;
    for (const EntityHandle& h : scene.destroyQueue) queued.push_back(h.entity->info().name);
    // Groups in name order: "Canvas" before "Panel"; within a child, its own
    // children before it.
    EXPECT_EQ(queued, (std::vector<std::string>{"b", "a1", "a2", "a"}));
    ParentComponent& p = root.get<ParentComponent>();
    ASSERT_NE(p.getChildren("Canvas"), nullptr);
    EXPECT_TRUE(p.getChildren("Canvas")->empty());
    EXPECT_TRUE(p.getChildren("Panel")->empty());
    EXPECT_EQ(p.getChildren("Nothing"), nullptr);

    level.flushDestroyed();
    EXPECT_EQ(scene.entities.size(), 1u);
    EXPECT_EQ(&scene.entities.front(), &root);

    Entity& c = make("c");
    attachChild(root, c, "Confirmation");
    p.removeGroup("Confirmation");
    EXPECT_EQ(p.getChildren("Confirmation"), nullptr);
    EXPECT_EQ(scene.destroyQueue.size(), 1u);
}

TEST(HierarchyTest, CopyingAnInstanceCopiesItsSubtreeIntoItsOwnScene) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    ObjectFactory& factory = ObjectFactory::instance();

    // A prototype with two children in "Canvas", one of which has a child of its own.
    Entity& proto = *factory.archetypes.at("Crate").entity;
    auto child = [&](const std::string& archetype) -> Entity& {
        Entity& e = createEntity("Fac_Default", true, "").get();
        e.copyFrom(*factory.archetypes.at(archetype).entity);
        e.info().archetypeName = archetype;
        return e;
    };
    Entity& left = child("Probe");
    Entity& right = child("Crate");
    Entity& grandchild = child("Probe");
    attachChild(proto, left, "Canvas");
    attachChild(proto, right, "Canvas");
    attachChild(right, grandchild, "Panel");
    right.get<RelativeTransform>().reltrans = {2, 0, 0, 0};

    Scene& beta = world.scene("Beta");
    const std::size_t before = beta.entities.size();
    Entity& copy = *factory.instantiate("Crate", "Beta", false);
    EXPECT_EQ(beta.entities.size(), before + 4);

    ParentComponent::Group* canvas = copy.get<ParentComponent>().getChildren("Canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->size(), 2u);
    Entity& newLeft = (*canvas)[0]->owner();
    Entity& newRight = (*canvas)[1]->owner();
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
    EXPECT_EQ((*panel)[0]->parent.entity, &newRight);

    // The scene's init skips the children; the parent's init reaches each once.
    probeLog().clear();
    beta.init();
    int childInits = 0;
    for (const std::string& line : probeLog())
        if (line == "init ") ++childInits;
    EXPECT_EQ(childInits, 2) << "the copied probe child and the grandchild, once each";
}
