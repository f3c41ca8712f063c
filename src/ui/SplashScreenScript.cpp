/*
 * Fades two logos in and out in turn on the owner's sprite. Update hands the frame time to step,
 * which moves the sprite's alpha through fading in, holding and fading out. Which logo is showing
 * is kept only in the sprite's current animation, read by both step and skip. The end of the
 * second fade and a late skip both leave through toMainMenu.
 */
#include "ui/SplashScreenScript.h"

#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "script/ScriptComponent.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"

namespace {
void toMainMenu() {
    Levels& levels = Levels::instance();
    if (levels.levelState) levels.changeLevel(levelnames::kMenu);
}
}  // namespace

Sprite* SplashScreenScript::sprite() { return owner().has<Sprite>() ? &owner().get<Sprite>() : nullptr; }

void SplashScreenScript::Init() {
    Sprite* s = sprite();
    if (!s) {
        console::line("SplashScreenScript on ", owner().info().name, ": no picture to show");
        return;
    }
    s->setAnimation("HalvardLogo");
    s->colour.a = 0.0f;
}

void SplashScreenScript::Update() {
    const FrameTimer* timer = Service<FrameTimer>::get();
    if (timer) step(timer->gameFrameTime);
}

void SplashScreenScript::step(double dt) {
    Sprite* s = sprite();
    if (!s) return;
    float& alpha = s->colour.a;
    switch (state) {
        case FadingIn:
            // The test comes before the addition, so the state changes one step after alpha gets
            // there: at 0.25 a step, four steps reach 1.0 and the fifth starts the hold.
            if (alpha >= 1.0f) state = Holding;
            alpha += float(dt * fadeSpeed);
            break;
        case Holding:
            holdLeft -= dt;
            if (holdLeft < 0) {
                state = FadingOut;
                // Refilled here so that the second logo gets a full hold of its own.
                holdLeft = holdTime;
            }
            break;
        case FadingOut:
            if (alpha <= 0.0f) {
                state = FadingIn;
                if (s->currAnimation == "KestrelLogo") {
                    toMainMenu();
                } else if (s->currAnimation == "HalvardLogo") {
                    owner().get<Transform>().sca = {36, 30, 0, 0};
                    s->setAnimation("KestrelLogo");
                }
            }
            alpha -= float(dt * fadeSpeed);
            break;
        default:
            break;
    }
}

void SplashScreenScript::skip() {
    Sprite* s = sprite();
    if (!s || s->currAnimation != "KestrelLogo") return;
    // A click during the fade-in only completes it; the hold then runs unless another click comes.
    if (state == FadingIn) {
        s->colour.a = 1.0f;
        state = Holding;
        return;
    }
    if (GraphicsClass* graphics = Service<GraphicsClass>::get()) graphics->resetCamera();
    toMainMenu();
    s->colour.a = 1.0f;
}

void skipSplashScreen(Button& button) {
    Entity& e = button.owner();
    // GetScript is reached only once the script is known to be there; a button without it gets a
    // report instead.
    if (!e.has<ScriptComponent>() || !e.get<ScriptComponent>().scripts.count(SplashScreenScript::kScriptName))
        return actions::report("SkipSplashScr", button, "no splash-screen script on the button");
    e.get<ScriptComponent>().GetScript<SplashScreenScript>().skip();
}
