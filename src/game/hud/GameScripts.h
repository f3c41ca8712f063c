#pragma once
// Scripts of the game's scenes: the station scene's agent for events and
// notices, and the scenery's tint by the time of day.

#include <array>
#include <vector>

#include "core/Vec4.h"
#include "ecs/Entity.h"
#include "script/ScriptBase.h"
#include "script/ScriptComponent.h"

// On a station scene's controller entity; registers itself as its record's
// controller. The events themselves (what strikes a station, the economy
// handlers by event kind, the fires, the chief executive's visit) come with
// the random events and use the lists below.
class LocalGameController : public ScriptBase {
public:
    static constexpr const char* kScriptName = "LocalGameController";
    static constexpr int kEventKinds = 7;
    explicit LocalGameController(Entity& owner) : ScriptBase(owner, kScriptName) {}

    std::array<bool, kEventKinds> eventFree{true, true, true, true, true, true, true};
    std::vector<EntityHandle> shopsUnderMaintenance;
    std::vector<EntityHandle> shopsUnderRepair;
    std::vector<const void*> runningEffects;  // the happiness effects of its running events

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override;
    void Exit() override;
    void Update() override {}
    // Midnight: every kind of event may strike again tomorrow.
    void endOfDay();
};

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
