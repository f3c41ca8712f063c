/*
 * Keeps the cursor's position, the entity that stands for it and what it carries, and decides
 * which entities a click may reach. Window messages enter through cursorMessage, which updates the
 * position, the input state and the carried entity; buttons then ask clickableOnView, mouseTouches
 * and buttonAnswersAbove whether a click is theirs. A button action can also be parked with
 * waitForCamera, and afterDraw, meant to run after each drawn frame, starts it once the camera has
 * stopped. Entities are held here as handles and checked with alive() before use.
 */
#include "ui/Picking.h"

#include "core/InputState.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Menus.h"
#include "ui/MouseBehaviour.h"

namespace ui {
namespace {
Vec3 cursor{0, 0, 0};
// At most one action waits at a time; a null action means that none does.
PendingAction pendingAction;

EntityHandle mouseEntity = EntityHandle::none();

// The carried entity and its whole subtree are queued; the cursor carries nothing.
void queueCarried(MouseBehaviour& behaviour) {
    // held() is null for an entity that is already gone, so only a living one is queued. The
    // handle is cleared in both cases.
    if (Entity* held = behaviour.held()) destroyWithChildren(*held);
    behaviour.heldEntity = EntityHandle::none();
}
}  // namespace

void setMouse(Entity* entity) {
    // Cleared first, so a null argument leaves no cursor entity and mouse() answers null.
    mouseEntity = EntityHandle::none();
    if (!entity) return;
    mouseEntity = entity->info().handle;
    mouseEntity.entity = entity;  // also for an entity made outside any scene
}
Entity* mouse() { return alive(mouseEntity) ? mouseEntity.entity : nullptr; }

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
    const InputState* input = Service<InputState>::get();
    return input && input->clickWaiting();
}

void claimClick() {
    if (InputState* input = Service<InputState>::get()) input->claimClick();
}

Vec3 cursorPosition() { return cursor; }

bool clickableOnView(Entity& e) {
    const EntityHandle& h = e.info().handle;
    // An entity with no sprite, collider or button passes the check for that part; a scene that is
    // active and visible and a Transform are required.
    if (!h.scene || !h.scene->active || !h.scene->visible) return false;
    if (e.has<Sprite>() && !e.get<Sprite>().visible) return false;
    if (e.has<BoxCollider>() && !e.get<BoxCollider>().isactive_) return false;
    if (e.has<Button>() && !mayAct(e.get<Button>())) return false;
    return e.has<Transform>();
}

ClickGate& clickGate() {
    static ClickGate gate = nullptr;
    return gate;
}

// The gate is an optional extra condition: while none is set, `enabled` alone decides, and a
// disabled button is refused without asking it.
bool mayAct(const Button& button) { return button.enabled && (!clickGate() || clickGate()(button)); }

namespace {
// The draw layer of the entity's picture; -1 for none.
int32_t drawDepth(Entity& e) {
    const GraphicsClass* graphics = Service<GraphicsClass>::get();
    if (!graphics || !e.has<Sprite>()) return -1;
    return graphics->layerOrder(e.get<Sprite>().layerName);
}
}  // namespace

bool buttonAnswersAbove(Entity& e) {
    const int32_t depth = drawDepth(e);
    for (Button& button : ComponentStore<Button>::items()) {
        Entity& other = button.owner();
        if (&other == &e || !button.action || !clickableOnView(other)) continue;
        if (!other.has<BoxCollider>() || !mouseTouches(other.get<BoxCollider>())) continue;
        // An equal layer counts as above, so of two overlapping buttons on one layer each finds
        // the other in its way. An entity without a picture has depth -1, and any other answering
        // button under the cursor covers it.
        if (drawDepth(other) >= depth) return true;
    }
    return false;
}

namespace {
void playOnCursor(const char* animation) {
    Entity* m = mouse();
    if (m && m->has<Sprite>()) m->get<Sprite>().setAnimation(animation);
}

void followCursor() {
    for (MouseBehaviour& behaviour : ComponentStore<MouseBehaviour>::items()) {
        behaviour.dependency<Transform>().trans = {cursor.x, cursor.y, cursor.z, 0};
        Entity* held = behaviour.held();
        if (held && held->has<Transform>()) held->get<Transform>().trans = {cursor.x, cursor.y, cursor.z, 0};
    }
}
}  // namespace

void cursorMessage(platform::MessageKind kind, Vec3 position) {
    using platform::MessageKind;
    InputState* input = Service<InputState>::get();
    switch (kind) {
        case MessageKind::MouseMove:
            cursor = position;
            followCursor();
            break;
        case MessageKind::LButtonDown:
            // The press brings its own position, so the click is recorded where it happened even
            // if no move message came before it.
            cursor = position;
            playOnCursor("MouseClick");
            if (input) {
                input->rawDown[vk::LButton] = 1;
                input->clickPosition[0] = cursor.x;
                input->clickPosition[1] = cursor.y;
                input->clickPosition[2] = cursor.z;
                input->clickPosition[3] = 0;
            }
            break;
        case MessageKind::LButtonUp:
            playOnCursor("Mouse");
            if (input) input->rawDown[vk::LButton] = 0;
            break;
        case MessageKind::RButtonDown:
            dropHeldEntity();
            break;
        default:
            break;
    }
}

DropHook& dropHook() {
    static DropHook hook = nullptr;
    return hook;
}

void dropHeldEntity() {
    MouseBehaviour* behaviour = mouseBehaviour();
    if (!behaviour) return;
    // The hook sees the entity before it is queued for destruction, and is not called when nothing
    // living is carried.
    if (Entity* held = behaviour->held(); held && dropHook()) dropHook()(*held);
    queueCarried(*behaviour);
}

void dropCarried() {
    // Destroys the carried entity as dropHeldEntity does, but without telling the hook.
    if (MouseBehaviour* behaviour = mouseBehaviour()) queueCarried(*behaviour);
}

void forgetLevel(const Level& level) {
    // Only the handle is cleared; the carried entity is not queued for destruction here.
    for (MouseBehaviour& behaviour : ComponentStore<MouseBehaviour>::items())
        if (behaviour.heldEntity.level == &level) behaviour.heldEntity = EntityHandle::none();
    forgetPanelsOf(level);
    // A button of that level left waiting for its camera move.
    if (pendingAction.button.level == &level) waitForCamera(EntityHandle::none(), nullptr);
    // A fade that switched the cursor off for its length may end with its
    // level: the next level starts with a cursor that clicks.
    if (BoxCollider* c = mouseCollider()) c->isactive_ = true;
}

void waitForCamera(const EntityHandle& button, void (*action)(Button&)) {
    // Replaces whatever was waiting before. The hold on the transition follows the action: giving
    // one sets it, and a null action releases it.
    pendingAction = {button, action};
    if (GraphicsClass* graphics = Service<GraphicsClass>::get()) graphics->holdTransition(action != nullptr);
}

void afterDraw() {
    GraphicsClass* graphics = Service<GraphicsClass>::get();
    if (!graphics) return;
    if (pendingAction.action) {
        // A camera reset called the wait off.
        if (!graphics->transitionHeld()) {
            pendingAction = {};
        } else if (!graphics->cameraMoving()) {
            // Copied and cleared before the call, so that the action may itself call
            // waitForCamera; clearing afterwards would wipe out the new wait.
            PendingAction arrived = pendingAction;
            waitForCamera(EntityHandle::none(), nullptr);
            // A button switched off while the camera flew does not act.
            if (alive(arrived.button) && arrived.button.entity->has<Button>() &&
                mayAct(arrived.button.entity->get<Button>()))
                arrived.action(arrived.button.entity->get<Button>());
        }
    }
    // The cursor's collider follows the transition: no clicks while it runs.
    // (The end of the day will keep it off as well.)
    if (BoxCollider* collider = mouseCollider()) collider->isactive_ = !graphics->transition();
}

}  // namespace ui
