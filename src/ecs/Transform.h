#pragma once
// Where an entity is: position, rotation about z and scale, with a simple
// straight-line motion toward a target. Units: world units, radians, world
// units per second.

#include "core/Vec4.h"
#include "ecs/Component.h"

class Transform : public Component<Transform> {
public:
    static constexpr std::string_view kName = "Transform";
    explicit Transform(Entity& owner) : Component(owner) {}

    Vec4 trans;            // position; z orders pictures in depth
    float rot = 0.0f;      // radians
    Vec4 sca{1, 1, 0, 0};  // x and y are the picture's size factors
    bool moving = false;   // a moveTo target is being approached
    Vec4 vel;              // direction; x, y, z a unit vector while moving to a target
    Vec4 target;           // the point given to moveTo
    float speed = 1.0f;    // world units per second along vel

    // Heads for (x, y, z, w) at the current speed and stops exactly there.
    void moveTo(float x, float y, float z, float w);
    // Adds a velocity to the current one (speed and direction are recomputed).
    void push(float dx, float dy, float dz, float dw);

    // Moves by speed * vel over the game frame time (still while paused).
    void update();

    // The target of a moveTo is neither saved nor copied: a copy keeps the
    // velocity but heads for no target.
    static constexpr auto kFields =
        fieldList(field("trans", &Transform::trans), field("rot", &Transform::rot), field("sca", &Transform::sca),
                  field("vel", &Transform::vel), field("speed", &Transform::speed));
};
