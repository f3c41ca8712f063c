#include "app/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Engine.h"
#include "app/Window.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/hud/Hotkeys.h"
#include "game/shop/CreateComponent.h"
#include "graphics/GraphicsClass.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "ui/Button.h"
#include "ui/Menus.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

using platform::MessageKind;
using platform::PadButton;

namespace {
// The stick's value as SDL gives it, to -1 .. 1.
float stickValue(int64_t raw) { return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f); }

void moveCursorTo(Vec3 at) { ui::cursorMessage(MessageKind::MouseMove, at); }

// The nearest button (or build tile) on view from the cursor in the direction (dx, dy), up
// being +y: ahead of the cursor, the ones nearly in line first.
void stepToButton(float dx, float dy) {
    Level* level = Levels::instance().currentLevel;
    if (!level) return;
    const Vec3 from = ui::cursorPosition();
    const Vec4* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Scene& scene : level->scenes()) {
        if (!scene.active || !scene.visible) continue;
        for (Entity& e : scene.entities) {
            // The build menu's tiles are clicked like buttons.
            if ((!e.has<Button>() && !e.has<CreateComponent>()) || !ui::clickableOnView(e)) continue;
            const Vec4& at = e.get<Transform>().trans;
            const float ax = at.x - from.x, ay = at.y - from.y;
            const float ahead = ax * dx + ay * dy, aside = std::fabs(ax * dy - ay * dx);
            if (ahead < 0.5f) continue;
            const float score = ahead + 2.0f * aside;
            if (score < bestScore) bestScore = score, best = &at;
        }
    }
    if (best) moveCursorTo({best->x, best->y, from.z});
}

// B: what Escape does where something is open, and nothing where Escape
// would open the pause or end the program.
void backOut() {
    if (MouseBehaviour* mouse = ui::mouseBehaviour(); mouse && mouse->held()) {
        ui::dropHeldEntity();
        return;
    }
    Level* level = Levels::instance().currentLevel;
    if (!level || level->name() == "LSplashScr") return;
    if (level->hasScene("Menu")) {
        ui::closeAllPanels();
        return;
    }
    const GraphicsClass* graphics = Engine::instance().graphics;
    const bool zoomed = graphics && graphics->zoomedIn() && !graphics->cameraMoving();
    if (level->paused() || zoomed) {
        if (Engine::instance().window) Engine::instance().window->handleEscape();
        return;
    }
    ui::closeAllPanels();
}
}  // namespace

float Gamepad::cursorSpeed(float x, float y, double held) {
    const float tilt = std::min(1.0f, std::hypot(x, y));
    if (tilt <= kDeadZone) return 0.0f;
    // Fine at a light touch (the square of the travel past the dead zone),
    // quick across the screen once held over.
    const float travel = (tilt - kDeadZone) / (1.0f - kDeadZone);
    const float ramp = float(std::min(1.0, held / kRampSeconds));
    return travel * travel * (kSlowSpeed + (kFastSpeed - kSlowSpeed) * ramp);
}

bool Gamepad::handle(const platform::Message& message) {
    switch (message.kind) {
        case MessageKind::PadAxis:
            if (platform::PadAxis(message.wParam) == platform::PadAxis::LeftX)
                stickX_ = stickValue(message.lParam);
            else
                stickY_ = stickValue(message.lParam);
            return true;
        case MessageKind::PadButtonDown:
            press(PadButton(message.wParam));
            return true;
        case MessageKind::PadButtonUp:
            if (PadButton(message.wParam) == PadButton::A)
                ui::cursorMessage(MessageKind::LButtonUp, ui::cursorPosition());
            return true;
        case MessageKind::PadAdded:
        case MessageKind::PadRemoved:
            // A pad pulled out mid-tilt leaves no cursor drifting.
            if (message.kind == MessageKind::PadRemoved && platform::padsConnected() == 0) stickX_ = stickY_ = 0;
            ui::showControllers(platform::padsConnected());
            return true;
        default:
            return false;
    }
}

void Gamepad::press(PadButton button) {
    switch (button) {
        case PadButton::A:
            ui::cursorMessage(MessageKind::LButtonDown, ui::cursorPosition());
            break;
        case PadButton::B:
            backOut();
            break;
        case PadButton::Start:
            hotkeys::perform(hotkeys::Command::Pause);
            break;
        case PadButton::LeftShoulder:
            hotkeys::perform(hotkeys::Command::PreviousStation);
            break;
        case PadButton::RightShoulder:
            hotkeys::perform(hotkeys::Command::NextStation);
            break;
        case PadButton::DpadUp:
            stepToButton(0, 1);
            break;
        case PadButton::DpadDown:
            stepToButton(0, -1);
            break;
        case PadButton::DpadLeft:
            stepToButton(-1, 0);
            break;
        case PadButton::DpadRight:
            stepToButton(1, 0);
            break;
        default:
            break;
    }
}

void Gamepad::step(double seconds) {
    const float speed = cursorSpeed(stickX_, stickY_, held_);
    if (speed <= 0.0f) {
        held_ = 0;
        return;
    }
    held_ += seconds;
    const float tilt = std::hypot(stickX_, stickY_);
    const float distance = speed * float(seconds);
    Vec3 at = ui::cursorPosition();
    // The stick's y grows downwards, the game's upwards; the cursor stays on
    // the screen of the home view, where the mouse maps.
    const Vec3 home = Engine::instance().graphics ? Engine::instance().graphics->homePosition() : Vec3{0, 0, 0};
    at.x = std::clamp(at.x + distance * stickX_ / tilt, home.x - GraphicsClass::kHalfWidth,
                      home.x + GraphicsClass::kHalfWidth);
    at.y = std::clamp(at.y - distance * stickY_ / tilt, home.y - GraphicsClass::kHalfHeight,
                      home.y + GraphicsClass::kHalfHeight);
    moveCursorTo(at);
}
