#include "ui/Picking.h"

#include <iostream>

#include "ecs/EntityInfo.h"
#include "ecs/Hierarchy.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/InputState.h"
#include "engine/Window.h"
#include "graphics/GlContext.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Menus.h"
#include "ui/MouseBehaviour.h"

namespace ui {
namespace {
Vec3 cursor{0, 0, 0};

void queueEntity(Entity& e) {
    const EntityHandle& h = e.info().handle;
    if (h.scene) h.scene->queueDestroy(h);
}
}  // namespace

Entity* mouse() { return Engine::instance().mouseEntity; }

BoxCollider* mouseCollider() {
    Entity* m = mouse();
    return m && m->has<BoxCollider>() ? &m->get<BoxCollider>() : nullptr;
}

MouseBehaviour* mouseBehaviour() {
    Entity* m = mouse();
    return m && m->has<MouseBehaviour>() ? &m->get<MouseBehaviour>() : nullptr;
}

bool mouseTouches(const BoxCollider& own) {
    const BoxCollider* m = mouseCollider();
    return m && touches(*m, own);
}

bool clickWaiting() {
    const InputState* input = Engine::instance().input;
    return input && input->clickWaiting();
}

void claimClick() {
    if (InputState* input = Engine::instance().input) input->claimClick();
}

Vec3 cursorPosition() { return cursor; }

Vec3 pixelToGame(int pixelX, int pixelY) {
    Engine& engine = Engine::instance();
    // Scripted moves give the game position itself: the round trip through
    // whole pixels would put the cursor a fraction of a pixel off.
    float x = 0, y = 0;
    if (engine.automation && engine.automation->scriptedCursor(pixelX, pixelY, x, y)) return {x, y, 0};
    GlContext::Viewport v = GlContext::fitFor(engine.screenWidth, engine.screenHeight);
    if (engine.window && engine.window->context()) v = engine.window->context()->viewport();
    const Vec3 home = engine.graphics ? engine.graphics->homePosition() : Vec3{0, 0, -100};
    return GraphicsClass::viewportToWorld(v.x, v.y, v.width, v.height, home, pixelX, pixelY);
}

namespace {
void playOnCursor(const char* animation) {
    Entity* m = mouse();
    if (m && m->has<Sprite>()) m->get<Sprite>().setAnimation(animation);
}

void followCursor() {
    for (MouseBehaviour& behaviour : ComponentStore<MouseBehaviour>::items()) {
        behaviour.dependency<Transform>().trans = {cursor.x, cursor.y, cursor.z, 0};
        Entity* held = behaviour.heldEntity;
        if (held && held->has<Transform>()) held->get<Transform>().trans = {cursor.x, cursor.y, cursor.z, 0};
    }
}
}  // namespace

void cursorMessage(platform::MessageKind kind, int pixelX, int pixelY) {
    using platform::MessageKind;
    Engine& engine = Engine::instance();
    switch (kind) {
        case MessageKind::MouseMove:
            cursor = pixelToGame(pixelX, pixelY);
            followCursor();
            break;
        case MessageKind::LButtonDown:
            if (engine.window) engine.window->native().captureMouse(true);
            cursor = pixelToGame(pixelX, pixelY);
            playOnCursor("MouseClick");
            if (engine.input) {
                engine.input->rawDown[vk::LButton] = 1;
                engine.input->clickPosition[0] = cursor.x;
                engine.input->clickPosition[1] = cursor.y;
                engine.input->clickPosition[2] = cursor.z;
                engine.input->clickPosition[3] = 0;
            }
            break;
        case MessageKind::LButtonUp:
            playOnCursor("Mouse");
            if (engine.window) engine.window->native().captureMouse(false);
            if (engine.input) engine.input->rawDown[vk::LButton] = 0;
            break;
        case MessageKind::RButtonDown:
            dropHeldEntity();
            break;
        default:
            break;
    }
}

void dropHeldEntity() {
    MouseBehaviour* behaviour = mouseBehaviour();
    if (!behaviour || !behaviour->heldEntity) return;
    Entity& held = *behaviour->heldEntity;
    // The tutorial's own steps for a dropped tutorial entity come here.
    queueEntity(held);
    if (held.has<ParentComponent>()) held.get<ParentComponent>().destroyChildren();
    behaviour->heldEntity = nullptr;
}

void dropCarried() {
    MouseBehaviour* behaviour = mouseBehaviour();
    if (!behaviour || !behaviour->heldEntity) return;
    queueEntity(*behaviour->heldEntity);
    behaviour->heldEntity = nullptr;
}

void forgetLevel(const Level& level) {
    for (MouseBehaviour& behaviour : ComponentStore<MouseBehaviour>::items())
        if (behaviour.heldEntity && behaviour.heldEntity->info().handle.level == &level) behaviour.heldEntity = nullptr;
    forgetPanelsOf(level);
    // A zoom button of that level left waiting for its camera move.
    GraphicsClass* graphics = Engine::instance().graphics;
    if (graphics && graphics->pendingAction &&
        static_cast<Button*>(graphics->pendingAction)->owner().info().handle.level == &level) {
        graphics->pendingAction = nullptr;
        graphics->pending = false;
    }
}

}  // namespace ui
