// The splash screen's logos: fading, holding, skipping and leaving.

#include <gtest/gtest.h>

#include "graphics/Sprite.h"
#include "level/Levels.h"
#include "script/ScriptComponent.h"
#include "ui/Button.h"
#include "ui/SplashScreenScript.h"
#include "ui/UiFixture.h"

// Steps the splash script by hand in quarter seconds and watches the sprite's animation, its alpha
// and the level's pending change. The first test lets both logos run their course, trying a skip
// while the first one shows. The second runs on to the second logo and skips through a button's
// action instead.
TEST(SplashScreenScriptTest, SplashLogosFadeHoldAndLeaveAndSkipOnlyTheSecond) {
    UiWorld w;
    Entity& logo = w.make("SplashLogo", 0, 0, 30, 30);
    SplashScreenScript& splash =
        static_cast<SplashScreenScript&>(*logo.add<ScriptComponent>().addScript("SplashScreenScript"));
    splash.Init();
    Sprite& s = logo.get<Sprite>();
    EXPECT_EQ(s.currAnimation, "HalvardLogo");
    EXPECT_EQ(s.colour.a, 0.0f);
    LevelState& state = *Levels::instance().levelState;
    // Both stay -1 if the event never comes. The loop gives up after 60 steps, 15 s of splash
    // time, so a stuck script fails the checks below instead of hanging.
    int kestrelAt = -1, leaveAt = -1;
    for (int frame = 1; frame <= 60 && leaveAt < 0; ++frame) {
        if (s.currAnimation == "HalvardLogo") {
            const float before = s.colour.a;
            splash.skip();  // nothing while the first logo shows
            EXPECT_EQ(s.colour.a, before);
            EXPECT_FALSE(state.changePending);
        }
        splash.step(0.25);
        if (kestrelAt < 0 && s.currAnimation == "KestrelLogo") kestrelAt = frame;
        if (state.changePending) leaveAt = frame;
    }
    EXPECT_EQ(kestrelAt, 20) << "1 s in, 2 s held, out again";
    // The second logo is wider: x grows from 30 to 36 and y stays.
    EXPECT_EQ(logo.get<Transform>().sca, (Vec4{36, 30, 0, 0}));
    EXPECT_EQ(leaveAt, 41) << "and the second logo the same";
}

TEST(SplashScreenScriptTest, SkippingTheSecondLogoShowsItThenLeaves) {
    UiWorld w;
    Entity& logo = w.make("SplashLogo", 0, 0, 30, 30);
    SplashScreenScript& splash =
        static_cast<SplashScreenScript&>(*logo.add<ScriptComponent>().addScript("SplashScreenScript"));
    splash.Init();
    Sprite& s = logo.get<Sprite>();
    while (s.currAnimation != "KestrelLogo") splash.step(0.25);
    // One step past the switch, so that the skip lands in the middle of the fade in.
    splash.step(0.25);
    ASSERT_EQ(splash.state, SplashScreenScript::FadingIn);
    Button& b = logo.add<Button>();
    b.setAction("SkipSplashScr", "");
    b.action(b);
    EXPECT_EQ(s.colour.a, 1.0f);
    EXPECT_EQ(splash.state, SplashScreenScript::Holding);
    EXPECT_FALSE(Levels::instance().levelState->changePending);
    // The first press jumped to full alpha and holding; from there a second one asks for the level
    // change.
    b.action(b);
    EXPECT_TRUE(Levels::instance().levelState->changePending);
}
