#include "ecs/Transform.h"

#include <cmath>

#include "core/FrameTimer.h"
#include "core/Service.h"

namespace {
// (x, y, z) / |(x, y, z)|, all zero for a zero vector.
void unitXyz(float x, float y, float z, Vec4& out) {
    float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        out.x = out.y = out.z = 0.0f;
        return;
    }
    out.x = x / length;
    out.y = y / length;
    out.z = z / length;
}
}  // namespace

void Transform::moveTo(float x, float y, float z, float w) {
    unitXyz(x - trans.x, y - trans.y, z - trans.z, vel);
    vel.w = w - trans.w;
    target = {x, y, z, w};
    moving = true;
}

void Transform::push(float dx, float dy, float dz, float dw) {
    Vec4 v{speed * vel.x + dx, speed * vel.y + dy, speed * vel.z + dz, vel.w + dw};
    speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (speed == 0.0f) {
        vel = {0, 0, 0, 0};
        return;
    }
    vel = {v.x / speed, v.y / speed, v.z / speed, v.w};
}

void Transform::update() {
    const FrameTimer* timer = Service<FrameTimer>::get();
    const float t = timer ? float(timer->gameFrameTime) : 0.0f;
    trans.x += speed * vel.x * t;
    trans.y += speed * vel.y * t;
    trans.z += speed * vel.z * t;
    trans.w += vel.w;
    if (!moving) return;
    // Reached or passed: the dot product of what is left with the direction
    // turns non-positive, and the position snaps onto the target.
    float d = (target.x - trans.x) * vel.x + (target.y - trans.y) * vel.y + (target.z - trans.z) * vel.z;
    if (d <= 0.0f) {
        trans = target;
        moving = false;
        vel = {0, 0, 0, 0};
    }
}
