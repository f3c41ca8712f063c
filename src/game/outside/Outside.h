#pragma once
// The outside view and the scenery's small scripts: the station buttons of
// "SOut" that open as the days pass, signboards that grow or brighten under
// the cursor, things that walk a fixed round, and the festival fly-overs
// (the helicopter formation, the reindeer and the Santas they drop, who land
// and walk into the station as passengers).

#include <json/json.h>

#include <optional>
#include <vector>

#include "core/Vec4.h"
#include "ecs/Component.h"
#include "game/station/StationBehaviour.h"
#include "graphics/Sprite.h"
#include "script/ScriptBase.h"

// On each station button of the outside view; its button's data names the
// station scene. A station not yet open shows grey and takes no click.
// The outside view's station buttons in the run's reports: each one's scene and whether it is open.
void writeOutsideStats(Json::Value& stats);

class SOutStationBehaviour : public Component<SOutStationBehaviour, Sprite> {
public:
    static constexpr std::string_view kName = "SOutStationBehaviour";
    explicit SOutStationBehaviour(Entity& owner) : Component(owner) {}
    void init() { update(); }
    void update();
    // Whether the station of `scene` is open after `daysPlayed` days; a
    // scene of no later station is always open.
    static bool openAfter(const std::string& scene, int daysPlayed);

private:
    // The state last shown: an open entrance's colour is set when it opens,
    // so that the hover tint is not undone every frame.
    std::optional<bool> shownOpen;
};

// Grows its owner up to scaleFactor_ times its size while the cursor is on it.
class MouseHoverBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "MouseHoverBehaviour";
    explicit MouseHoverBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}
    float scaleFactor_ = 2.0f;
    Vec4 baseScale{1, 1, 0, 0};
    void Serialize(Json::Value& json) override;
    void Deserialize(const Json::Value& json) override;
    void CopyFrom(const ScriptBase& source) override;
    void Init() override;
    void Exit() override {}
    void Update() override;
};

// Brightens its owner's tree to a pale blue while the cursor is on it.
class MouseHoverBehaviourTwo : public ScriptBase {
public:
    static constexpr const char* kScriptName = "MouseHoverBehaviourTwo";
    explicit MouseHoverBehaviourTwo(Entity& owner) : ScriptBase(owner, kScriptName) {}
    float alphaReductionVal_ = 0.0f;  // kept in the files; the tint does not use it
    void Serialize(Json::Value& json) override;
    void Deserialize(const Json::Value& json) override;
    void CopyFrom(const ScriptBase& source) override;
    void Init() override { Update(); }
    void Exit() override {}
    void Update() override;
};

// Walks its owner round its points ("Points_"), one after another, for good.
class PatrolAI : public ScriptBase {
public:
    static constexpr const char* kScriptName = "PatrolAI";
    explicit PatrolAI(Entity& owner) : ScriptBase(owner, kScriptName) {}
    std::vector<Vec4> points;
    std::size_t current = 0;
    void Serialize(Json::Value& json) override;
    void Deserialize(const Json::Value& json) override;
    void CopyFrom(const ScriptBase& source) override;
    void Init() override;
    void Exit() override {}
    void Update() override;
};

// The national day's helicopter formation: across the sky from right to left, then gone.
class ApacheBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "ApacheBehaviour";
    explicit ApacheBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}
    // Through the open sky above the line, where the whole formation shows.
    static constexpr float kFlightY = 34.0f;
    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override;
    void Exit() override {}
    void Update() override;
};

// Christmas: the reindeer fly across as the helicopters do and drop a Santa
// every two seconds while they are right of x = -10.
class ReindeerBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "ReindeerBehaviour";
    explicit ReindeerBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}
    static constexpr float kLastDropX = -10.0f;
    double lastDrop = 0.0;
    double dropInterval = 2.0;
    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override;
    void Exit() override {}
    void Update() override;
    // A "FlyingSanta" under its parachute, two below the sleigh.
    void dropSanta();
};

// A dropped Santa: once down on the street he walks into the station as a passenger.
class SantaBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "SantaBehaviour";
    explicit SantaBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}
    // He lands in the station on view, on its pavement above the lane the
    // buses drive in, and walks in from there as its passengers do.
    static constexpr float kStreetY = kStationPavementY;
    static constexpr int kSantaKind = 8;
    bool landed = false;
    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override {}
    void Exit() override {}
    void Update() override;
};
