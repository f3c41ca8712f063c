#pragma once
// Marks the cursor entity, and carries what the player is holding with it (a
// shop being placed): the held entity follows the cursor until it is
// placed, dropped or destroyed. The carry is a checked handle: a held entity
// destroyed under the cursor is simply no longer followed.

#include "ecs/Component.h"
#include "ecs/Transform.h"

class MouseBehaviour : public Component<MouseBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "MouseBehaviour";
    explicit MouseBehaviour(Entity& owner) : Component(owner) {}

    EntityHandle heldEntity = EntityHandle::none();

    // The carried entity while it lives, else null.
    Entity* held() const { return alive(heldEntity) ? heldEntity.entity : nullptr; }
};
