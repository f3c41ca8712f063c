#pragma once
// The parent-child tree of separate entities: a parent's ParentComponent
// holds named groups of its children's ChildComponents, each child holds a
// handle to its parent, and a child's RelativeTransform keeps it at an offset
// from the parent. Interface code finds its parts through the group names
// ("Canvas", "Panel", "DisplayComponent", ...) instead of stored references.

#include <map>
#include <string>
#include <vector>

#include "ecs/Component.h"
#include "ecs/Transform.h"

// Keeps a child at `reltrans` from its parent's position, with scale `relsca`
// (rotation is not inherited). A child updated before its parent in a frame
// uses the parent's position of the previous frame.
class RelativeTransform : public Component<RelativeTransform, Transform> {
public:
    static constexpr std::string_view kName = "RelativeTransform";
    explicit RelativeTransform(Entity& owner) : Component(owner) {}

    Vec4 reltrans;
    float relrot = 0.0f;  // stored, read, written and copied; nothing applies it
    Vec4 relsca;

    void init() { follow(); }
    void update() { follow(); }

    static constexpr auto kFields =
        fieldList(field("reltrans", &RelativeTransform::reltrans), field("relrot", &RelativeTransform::relrot),
                  field("relsca", &RelativeTransform::relsca));

private:
    void follow();
};

// The link from a child to its parent. The link is never stored in files:
// the code that creates the child sets it. Creating one also gives the entity
// a RelativeTransform (whose count it keeps for good).
class ChildComponent : public Component<ChildComponent> {
public:
    static constexpr std::string_view kName = "ChildComponent";
    explicit ChildComponent(Entity& owner);

    EntityHandle parent;  // a fresh id and no entity until it is set
};

class ParentComponent : public Component<ParentComponent> {
public:
    static constexpr std::string_view kName = "ParentComponent";
    explicit ParentComponent(Entity& owner) : Component(owner) {}

    using Group = std::vector<ChildComponent*>;
    std::map<std::string, Group> groups;  // by name, byte order; each group in insertion order

    // Appends `child` to `group`, creating the group. The caller sets child.parent.
    void addChild(ChildComponent& child, const std::string& group);
    // The group, or null when this parent has no group of that name.
    Group* getChildren(const std::string& group);
    // Queues every child for destruction in its own scene, grandchildren
    // before their parents; every group stays, empty.
    void destroyChildren();
    // The same for one group, which is then erased.
    void removeGroup(const std::string& group);
    // Puts this entity's picture and texts on draw layer `layer` and each
    // generation of children on the next layer, one unit lower in z. The
    // pictures and texts do this once they have layers.
    void setLayerTree(const std::string& layer, float z);

    // Initialises every child (in group order, then insertion order); the
    // scene's own init skips children, so each is initialised exactly once.
    void init();
    // Copies the whole subtree as new entities in the copy's scene (or among
    // the prototypes when the copy is one).
    void copyTo(ParentComponent& other) const;

private:
    static void queueSubtree(Group& group);
};

// The pattern every creator of a child follows: `child` gets a ChildComponent
// linked to `parent`, and `parent` lists it in `group`.
ChildComponent& attachChild(Entity& parent, Entity& child, const std::string& group);
