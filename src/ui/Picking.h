#pragma once
// The cursor: the prototype of the archetype "mouse" is the mouse entity for
// the whole run. Every clickable component asks, in its own update, whether
// the mouse's box touches its own and whether a click is waiting; the window
// messages move the mouse entity and feed the left button.

#include <string>

#include "ecs/Entity.h"
#include "graphics/GraphicsClass.h"
#include "platform/Platform.h"

class Button;
class Level;
class BoxCollider;
class MouseBehaviour;

namespace ui {

// The mouse entity (set once the archetypes are loaded) and its parts; null
// when the "mouse" archetype lacks them.
void setMouse(Entity* entity);
Entity* mouse();
BoxCollider* mouseCollider();
MouseBehaviour* mouseBehaviour();
// touches(mouse collider, own); false when there is no mouse collider.
bool mouseTouches(const BoxCollider& own);

// What the player can click: a picture on view in a scene on view, a
// collider that answers, a button that may act (mayAct), at a place.
bool clickableOnView(Entity& e);

// Whether a button may answer the player now, beside being enabled; the
// game narrows it while its day's end shows. Unset: every enabled button.
using ClickGate = bool (*)(const Button& button);
ClickGate& clickGate();
// The one rule of whether a button runs its action, whichever way it is
// reached (a click, a key, a wait for the camera): it is enabled and the
// gate lets it through.
bool mayAct(const Button& button);
// One click, one action: true when an enabled button with an action, other
// than `e` itself, is on view under the cursor and drawn no lower than `e`
// (an entity without a picture lies beneath every picture). What opens on a
// click of its own box (a shop's card, a station's panel) leaves the click
// to such a button.
bool buttonAnswersAbove(Entity& e);

// The click rule: a click waits while the left button was pressed this frame
// and nobody claimed it.
bool clickWaiting();
void claimClick();

// The cursor's game position, as the last mouse move or press left it.
Vec3 cursorPosition();

// The window's mouse messages at the game position they point to: cursor
// tracking, the left button, the right-button drop.
void cursorMessage(platform::MessageKind kind, Vec3 position);

// The right-button drop: the held entity and its whole subtree are queued
// for destruction and the cursor carries nothing.
void dropHeldEntity();
// Told of an entity a right click is about to drop (the tutorial's steps
// for its own entities); unset: nothing.
using DropHook = void (*)(Entity& held);
DropHook& dropHook();
// The same when the game takes the carry away (a zoom, a level or scene
// change).
void dropCarried();

// A level is about to go: nothing may keep pointing into it.
void forgetLevel(const Level& level);

// A button's action that runs once the camera has arrived (a zoom); while it
// waits the screen is in transition. An empty action calls the wait off.
struct PendingAction {
    EntityHandle button;
    void (*action)(Button&) = nullptr;
};
void waitForCamera(const EntityHandle& button, void (*action)(Button&));
// The end of each drawn frame: runs the waiting action once the camera has
// stopped (unless its button is gone), and keeps the cursor's collider off
// while a transition runs.
void afterDraw();

}  // namespace ui
