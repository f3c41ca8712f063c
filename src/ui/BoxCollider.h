#pragma once
// What can be pointed at: a box around the owner's position, sized from the
// owner's scale. The box is worked out at each test, never stored, so it
// follows every move and every hover growth at once. The arithmetic is in
// doubles from the transform's floats, so that boxes that meet exactly at an
// edge are told apart from ones that overlap.

#include "ecs/Component.h"
#include "ecs/Transform.h"

class BoxCollider : public Component<BoxCollider, Transform> {
public:
    static constexpr std::string_view kName = "BoxCollider";
    explicit BoxCollider(Entity& owner) : Component(owner) {}

    double ratiox = 1.0;    // half width as a multiple of the scale x
    double ratioy = 1.0;    // half height as a multiple of the scale y
    bool isactive_ = true;  // off: touches nothing

    // The ratios pass through float, as they are kept in the files.
    static constexpr auto kFields =
        fieldList(field<float>("ratiox", &BoxCollider::ratiox), field<float>("ratioy", &BoxCollider::ratioy),
                  field("isactive_", &BoxCollider::isactive_));
};

struct Box {
    double left = 0, right = 0, bottom = 0, top = 0;
};

// The collider's box now.
Box boxOf(const BoxCollider& collider);
// Strict overlap: boxes that only share an edge do not overlap.
bool boxesOverlap(const Box& a, const Box& b);
// The picking test: `a` is the mouse's collider, `b` the caller's own.
bool touches(const BoxCollider& a, const BoxCollider& b);
