#pragma once
// A flight of stairs between two floors of a station. At init it works out
// its two ends from its position and size and enters itself in the floor
// table of its scene's record, so that passengers can plan over it; at exit
// it takes itself out again. Prototypes (the default level) never register.

#include "core/Vec4.h"
#include "ecs/Component.h"
#include "ecs/Transform.h"

class StairsBehaviour : public Component<StairsBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "StairsBehaviour";
    explicit StairsBehaviour(Entity& owner) : Component(owner) {}

    Vec4 lowerEnd_;
    Vec4 upperEnd_;
    bool registered_ = false;

    void init();
    void exit();
};
