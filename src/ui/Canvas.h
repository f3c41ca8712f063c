#pragma once
// Interface trees. A canvas carries a row of buttons written inside its own
// JSON ("buttonlist_") and spaces them evenly over its box; a circle canvas
// makes a list of archetypes; a panel carries a group of children
// ("namelist_"); a display shows or hides its whole subtree when it is
// hovered or clicked. The subtree operations show, hide, enable, disable and
// re-layer a tree.

#include <string>
#include <vector>

#include "core/Vec4.h"
#include "ecs/Component.h"
#include "graphics/Sprite.h"
#include "ui/BoxCollider.h"

// Reads an embedded group: the children now in `group` are queued for
// destruction, then one child per member "0", "1", ... is made from the
// archetype its first component names, given the member's components and
// put at its place in the group. Nothing happens unless `object` is an object.
void readEmbeddedGroup(Entity& owner, const std::string& group, const Json::Value& object);
// The children of `group` as such an object.
Json::Value writeEmbeddedGroup(Entity& owner, const std::string& group);

// Where the i-th of n children sits along a row from `low` to `high` (the
// canvas's edges on its axis), with the margins and the child's half size
// kept clear at both ends. One child sits at the start.
std::vector<float> rowPositions(float low, float high, float lowMargin, float highMargin, float childHalf, int n);

class Canvas : public Component<Canvas, BoxCollider> {
public:
    static constexpr std::string_view kName = "Canvas";
    explicit Canvas(Entity& owner) : Component(owner) {}

    float leftdownoffset_ = 0.0f;
    float rightupoffset_ = 0.0f;
    Vec4 objsca_{1, 1, 0, 0};
    int32_t canvastype = 0;  // 1: a horizontal row; anything else: a column

    void init();
    // The listed fields and the row of buttons in "buttonlist_".
    void write(Json::Value& json) const;
    void read(const Json::Value& json);

    static constexpr auto kFields =
        fieldList(field("leftdownoffset_", &Canvas::leftdownoffset_), field("rightupoffset_", &Canvas::rightupoffset_),
                  field("objsca_", &Canvas::objsca_), field("canvastype", &Canvas::canvastype));
};

class CircleCanvas : public Component<CircleCanvas, Transform> {
public:
    static constexpr std::string_view kName = "CircleCanvas";
    explicit CircleCanvas(Entity& owner) : Component(owner) {}

    Vec4 objsca_, left_, right_;
    float radius_ = 0.0f;
    // The names the entities are made from, made or not yet, so that a
    // prototype saved before its first init keeps its list.
    std::vector<std::string> archetypes;
    std::vector<EntityHandle> created;  // checked with alive() before use: they may be gone

    void init();

    static constexpr auto kFields =
        fieldList(field("objsca_", &CircleCanvas::objsca_), field("left_", &CircleCanvas::left_),
                  field("right_", &CircleCanvas::right_), field("radius_", &CircleCanvas::radius_),
                  field("buttonlist_", &CircleCanvas::archetypes));
};

class Panel : public Component<Panel, Sprite> {
public:
    static constexpr std::string_view kName = "Panel";
    explicit Panel(Entity& owner) : Component(owner) {}

    void write(Json::Value& json) const;
    void read(const Json::Value& json);
};

class DisplayComponent : public Component<DisplayComponent, BoxCollider> {
public:
    static constexpr std::string_view kName = "DisplayComponent";
    explicit DisplayComponent(Entity& owner) : Component(owner) {}

    int32_t type_ = 0;  // 0 hover, 1 click (any other click closes), 2 click toggle
    bool displaystatus_ = false;
    bool isactive_ = false;

    void init();
    void update();
    // The listed fields and the group shown in "displayname_".
    void write(Json::Value& json) const;
    void read(const Json::Value& json);

    static constexpr auto kFields =
        fieldList(field("type_", &DisplayComponent::type_), field("displaystatus_", &DisplayComponent::displaystatus_),
                  field("isactive_", &DisplayComponent::isactive_));
};

// The subtree operations, each on the tree below `parent`, depth first.
// The shop's repair groups ("EconomyEvent", "EventTimer") keep their own
// state through the first two, and "ChangeShops" entities keep their
// colliders through the collider operations.
void setSubtreeColliders(Entity& parent, bool on);
void setSubtreeVisible(Entity& parent, bool on);
void setTreeColliders(Entity& entity, bool on);
void setSubtreeVisibleTo(Entity& parent, bool on, int depth);
void moveTreeToLayer(const std::string& layer, Entity& parent);
