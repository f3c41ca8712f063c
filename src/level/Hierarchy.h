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
// a RelativeTransform (whose count it keeps for good). A child that goes
// leaves its parent's group; a parent that goes first leaves the link empty.
class ChildComponent : public Component<ChildComponent> {
public:
    static constexpr std::string_view kName = "ChildComponent";
    explicit ChildComponent(Entity& owner);
    ~ChildComponent();

    EntityHandle parent;  // a fresh id and no entity until it is set

    // The parent while it lives, else null.
    Entity* parentEntity() const { return alive(parent) ? parent.entity : nullptr; }
};

// One member of a parent's group: a checked reference to the child, read as
// the child's ChildComponent, which is null once the child is gone (or no
// longer has one), whatever has taken its memory since.
class ChildLink {
public:
    explicit ChildLink(ChildComponent& child);

    ChildComponent* get() const;
    operator ChildComponent*() const { return get(); }
    ChildComponent* operator->() const { return get(); }

private:
    EntityHandle child_;
};

class ParentComponent : public Component<ParentComponent> {
public:
    static constexpr std::string_view kName = "ParentComponent";
    explicit ParentComponent(Entity& owner) : Component(owner) {}
    // The children that are left stop following: their links become empty.
    ~ParentComponent();

    using Group = std::vector<ChildLink>;
    using Groups = std::map<std::string, Group>;  // by name, byte order; each group in insertion order

    // Every group, without the children that have gone since it was last looked at.
    Groups& groups();
    // Appends `child` to `group`, creating the group, and links the child to
    // this entity.
    void addChild(ChildComponent& child, const std::string& group);
    // The group, or null when this parent has no group of that name.
    Group* getChildren(const std::string& group);
    // Queues every child for destruction in its own scene, grandchildren
    // before their parents; every group stays, empty.
    void destroyChildren();
    // The same for one group, which is then erased.
    void removeGroup(const std::string& group);
    // Takes `child` out of `group` and queues it for destruction, its own
    // children first; the others keep their order. False when the child is
    // not in that group.
    bool removeChild(const std::string& group, Entity& child);
    // Puts `newChild` at `index` of `group` in place of the child there,
    // which is queued for destruction as removeChild does. Null (and nothing
    // changes) when the group has no such index.
    ChildComponent* replaceChild(const std::string& group, std::size_t index, Entity& newChild);

    // Initialises every child (in group order, then insertion order); the
    // scene's own init skips children, so each is initialised exactly once.
    void init();
    // Copies the whole subtree as new entities in the copy's scene (or among
    // the prototypes when the copy is one).
    void copyTo(ParentComponent& other) const;

    // A child of this parent is going: its entry is dropped at the next look.
    void childLeft() { stale_ = true; }

private:
    static void queueSubtree(Group& group);
    void dropGone();

    Groups groups_;
    bool stale_ = false;
};

// The pattern every creator of a child follows: `child` gets a ChildComponent
// linked to `parent`, and `parent` lists it in `group`. A child that had
// another parent leaves that parent's group.
ChildComponent& attachChild(Entity& parent, Entity& child, const std::string& group);
// Queues `entity` for destruction in its own scene, its whole subtree first.
void destroyWithChildren(Entity& entity);
// The child's present parent, if any, lets go of it at its next look (the
// link itself is the caller's to set).
void leaveParent(ChildComponent& child);
