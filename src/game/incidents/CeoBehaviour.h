#pragma once
// The chief executive's visit: "StationMaster" walks in to the middle of
// the station, the camera glides in to look at him while he stands there,
// glides back, and he walks off to the right. While the camera is his the
// player's cursor clicks nothing; whatever ends the visit (he leaves, the
// day ends, the level changes) gives the camera and the cursor back.

#include "ecs/Entity.h"
#include "graphics/GraphicsClass.h"
#include "script/ScriptBase.h"

class LocalGameController;

class CeoBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "CeoBehaviour";
    static constexpr double kLookTime = 1.75;
    explicit CeoBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}

    enum class Stage { WalkingIn, Watched, CameraBack, WalkingOut };
    Stage stage = Stage::WalkingIn;
    double arrivedAt = 0.0;
    bool cameraTaken = false;
    Vec3 cameraBefore{0, 0, -100};
    float floorY = -25.0f;  // the hall floor the passengers walk in on

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override;
    void Exit() override { giveCameraBack(); }
    void Update() override;

    // The camera returns to where it was at once and the cursor clicks
    // again; nothing when the camera was never taken.
    void giveCameraBack();
};

namespace ceo {
// "StationMaster" enters the controller's scene; null when its archetype is
// missing (one console line).
Entity* arrive(LocalGameController& controller);
// The visitor has gone (or the day ended): the visit is done, its effect
// and kind free, and the visitor goes.
void leave(LocalGameController& controller);
}  // namespace ceo
