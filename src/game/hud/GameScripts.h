#pragma once
// Scripts of the game's scenes: the scenery's tint by the time of day (the
// station scene's agent for events lives with the events).

#include <array>
#include <vector>

#include "core/Vec4.h"
#include "ecs/Entity.h"
#include "game/incidents/LocalGameController.h"
#include "script/ScriptBase.h"
#include "script/ScriptComponent.h"

// Tints its picture from "StartDayValue" by day to "NightValue" by night.
class TransitionToNight : public ScriptBase {
public:
    static constexpr const char* kScriptName = "TransitionToNight";
    explicit TransitionToNight(Entity& owner) : ScriptBase(owner, kScriptName) {}

    Colour nightValue{1, 1, 1, 1};
    Colour startDayValue{1, 1, 1, 1};
    Colour dayDifference{0, 0, 0, 0};
    Colour nightDifference{0, 0, 0, 0};

    void Serialize(Json::Value& json) override;
    void Deserialize(const Json::Value& json) override;
    void CopyFrom(const ScriptBase& source) override;
    void Init() override;
    void Exit() override {}
    void Update() override;
    // The tint at hour h with daylight d.
    Colour colourAt(int hour, float daylight) const;
};
