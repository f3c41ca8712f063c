#pragma once
// Two small timed effects on an entity's picture: CutScene fades its alpha
// towards a target, Blinking flashes it between full and faint.

#include "script/ScriptBase.h"
#include "script/ScriptComponent.h"

class Sprite;

class CutScene : public ScriptBase {
public:
    static constexpr const char* kScriptName = "CutScene";
    explicit CutScene(Entity& owner) : ScriptBase(owner, kScriptName) {}

    // Callers start a fade by setting all three.
    bool running = false;
    float targetAlpha = 0.0f;
    float speed = 0.0f;  // alpha per second, signed

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override {}
    void Exit() override {}
    void Update() override;

    // One step of `dt` seconds of game time on `alpha`.
    void step(float& alpha, double dt);
};

class Blinking : public ScriptBase {
public:
    static constexpr const char* kScriptName = "Blinking";
    explicit Blinking(Entity& owner) : ScriptBase(owner, kScriptName) {}

    double duration = 1.0;  // "duration": seconds between toggles
    bool active = true;
    double lastToggle = 0.0;
    double interval = 1.0;

    void Serialize(Json::Value& json) override;
    void Deserialize(const Json::Value& json) override;
    void CopyFrom(const ScriptBase& source) override;
    void Init() override;
    void Exit() override {}
    void Update() override;

    // The toggle rule at game time `now` on `alpha`.
    void step(float& alpha, double now);
};
