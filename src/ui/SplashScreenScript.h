#pragma once
// The splash screen's logo: "HalvardLogo" fades in, holds, fades out, then
// "KestrelLogo" does the same, then the main menu. A click ("SkipSplashScr")
// shows the second logo fully at once, or leaves for the main menu; the
// first logo cannot be skipped.

#include <string>

#include "script/ScriptBase.h"
#include "script/ScriptComponent.h"

class Button;
class Sprite;

class SplashScreenScript : public ScriptBase {
public:
    static constexpr const char* kScriptName = "SplashScreenScript";
    enum State : int32_t { FadingIn = 0, FadingOut = 1, Holding = 2 };

    explicit SplashScreenScript(Entity& owner) : ScriptBase(owner, kScriptName) {}

    double fadeSpeed = 1.0;  // alpha per second
    double holdTime = 2.0;   // seconds
    int32_t state = FadingIn;
    double holdLeft = 2.0;

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override;
    void Exit() override {}
    void Update() override;

    // One step of `dt` seconds.
    void step(double dt);
    // A click on the logo.
    void skip();

private:
    Sprite* sprite();
};

// The button action "SkipSplashScr".
void skipSplashScreen(Button& button);
