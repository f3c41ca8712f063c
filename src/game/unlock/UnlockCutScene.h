#pragma once
// The evenings that open a new station. On the third and the seventh day the
// lease panel's tick does not go straight back outside: the new station's
// picture fades in over the day's end with its name and a word from the
// guide, and a click anywhere lets it go. The picture fades out, the next
// day starts and the view goes outside, where the new entrance now stands
// open, just as any other evening would have led there.

#include <string_view>

#include "ecs/Entity.h"
#include "script/ScriptBase.h"
#include "script/ScriptComponent.h"

class Button;

// The cut-scene now showing, or none.
EntityHandle& unlockCutScene();

// The lease panel's tick on an unlock evening: shows the cut-scene, or,
// when it cannot (no archetype, no picture), says so on one line and lets
// the evening end as any other.
void startUnlockCutScene(int daysPlayed, Button& tick);

// The cut-scene's own entity, a black backdrop over the whole view that
// takes the click; its picture (with the texts) is its first child of
// "Panel". Both fade in; on the click the picture fades out to the black,
// the next day starts and the overlay's scene change runs behind it, and the
// backdrop goes once the change has been made.
class UnlockCutSceneBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "UnlockCutSceneBehaviour";
    explicit UnlockCutSceneBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}

    static constexpr float kFadeIn = 0.4f;   // alpha per second of game time
    static constexpr float kFadeOut = 0.8f;  // leaving is quicker than coming

    enum class Phase { Showing, Leaving, Changing, Gone };
    Phase phase = Phase::Showing;

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override {}
    void Exit() override {}
    void Update() override;

    // The click: the picture starts to go. Once only.
    void leave();
    // The picture, or null when it has gone.
    Entity* picture();
};

namespace unlockactions {
// "EndUnlockCutScene": the click anywhere on the cut-scene.
void endUnlockCutScene(Button& button);
}  // namespace unlockactions
