#include "ui/FadeScripts.h"

#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "graphics/Sprite.h"
#include "level/Levels.h"

namespace {
Sprite* spriteOf(Entity& e) { return e.has<Sprite>() ? &e.get<Sprite>() : nullptr; }
}  // namespace

void CutScene::Update() {
    const FrameTimer* timer = Service<FrameTimer>::get();
    Sprite* s = spriteOf(owner());
    if (s && timer) step(s->colour.a, timer->gameFrameTime);
}

void CutScene::step(float& alpha, double dt) {
    // A fader at rest stays at rest until a caller starts it again.
    if (!running) return;
    alpha += float(speed * dt);
    // Reaching the target exactly still counts as short of it: the fade
    // ends on the step that passes it, and lands on the target itself.
    running = targetAlpha == alpha || (speed > 0 && targetAlpha > alpha) || (speed < 0 && targetAlpha < alpha);
    if (!running) {
        speed = 0.0f;
        alpha = targetAlpha;
    }
}

void Blinking::Serialize(Json::Value& json) {
    json["ScriptName"] = name;
    json["duration"] = duration;
}

void Blinking::Deserialize(const Json::Value& json) { json::readDouble(json, "duration", duration); }

void Blinking::CopyFrom(const ScriptBase& source) { duration = static_cast<const Blinking&>(source).duration; }

void Blinking::Init() {
    interval = duration;
    lastToggle = gameNow();
}

void Blinking::Update() {
    if (Sprite* s = spriteOf(owner())) step(s->colour.a, gameNow());
}

void Blinking::step(float& alpha, double at) {
    if (!active || !(at - lastToggle > interval)) return;
    lastToggle = at;
    alpha = alpha == 1.0f ? 0.3f : 1.0f;
}
