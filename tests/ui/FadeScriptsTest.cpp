// The fading and blinking scripts.

#include <gtest/gtest.h>

#include "core/JsonRead.h"
#include "script/ScriptComponent.h"
#include "ui/FadeScripts.h"
#include "ui/UiFixture.h"

// Steps the fade and blink scripts by hand with chosen times, so the results do not depend on a
// real clock. The fade moves alpha by speed times dt until it reaches the target, then stops
// itself; the blink swaps alpha between 1 and 0.3 as game time passes.
TEST(FadeScriptsTest, AFadeLandsExactlyOnItsTarget) {
    UiWorld w;
    CutScene& fade = static_cast<CutScene&>(*w.make("Fader", 0, 0, 1, 1).add<ScriptComponent>().addScript("CutScene"));
    float alpha = 1.0f;
    fade.running = true;
    fade.targetAlpha = 0.0f;
    // From 1 to 0 at 0.4 a second takes 2.5 s.
    fade.speed = -0.4f;
    const double dt = 0.016;
    double t = 0;
    while (t + dt < 2.4) fade.step(alpha, dt), t += dt;
    EXPECT_TRUE(fade.running);
    EXPECT_GT(alpha, 0.0f);
    while (t < 2.5 + dt) fade.step(alpha, dt), t += dt;
    EXPECT_FALSE(fade.running);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(fade.speed, 0.0f);
    fade.step(alpha, dt);
    EXPECT_EQ(alpha, 0.0f) << "at rest it stays";
}

TEST(FadeScriptsTest, BlinkingTogglesEveryIntervalOfGameTime) {
    UiWorld w;
    Entity& e = w.make("Sign", 0, 0, 1, 1);
    Json::Value settings;
    ASSERT_TRUE(json::parseText(R"({"scriptvec": [{"ScriptName": "Blinking", "duration": 0.5}]})", settings));
    e.add<ScriptComponent>().read(settings);
    Blinking& blink = e.get<ScriptComponent>().GetScript<Blinking>();
    blink.Init();
    float alpha = 1.0f;
    // Exactly 0.5 is not yet enough; 0.51 toggles, and a second call at 1.02 changes nothing.
    const std::pair<double, float> steps[] = {{0.5, 1.0f},  {0.51, 0.3f}, {1.0, 0.3f},
                                              {1.02, 1.0f}, {1.02, 1.0f}, {1.6, 0.3f}};
    for (const auto& [at, expected] : steps) {
        blink.step(alpha, at);
        EXPECT_EQ(alpha, expected) << at;
    }
}
