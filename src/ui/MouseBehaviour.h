#pragma once
// Marks the cursor entity, and carries what the player is holding with it (a
// shop being placed): the held entity follows the cursor until it is
// placed, dropped or destroyed.

#include "ecs/Component.h"
#include "ecs/Transform.h"

class MouseBehaviour : public Component<MouseBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "MouseBehaviour";
    explicit MouseBehaviour(Entity& owner) : Component(owner) {}

    Entity* heldEntity = nullptr;
};
