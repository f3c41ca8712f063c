#pragma once
// The cursor: the prototype of the archetype "mouse" is the mouse entity for
// the whole run. Every clickable component asks, in its own update, whether
// the mouse's box touches its own and whether a click is waiting; the window
// messages move the mouse entity and feed the left button.

#include <string>

#include "engine/platform/Platform.h"
#include "graphics/GraphicsClass.h"

class Entity;
class Level;
class BoxCollider;
class MouseBehaviour;

namespace ui {

// The mouse entity and its parts; null when the "mouse" archetype lacks them.
Entity* mouse();
BoxCollider* mouseCollider();
MouseBehaviour* mouseBehaviour();
// touches(mouse collider, own); false when there is no mouse collider.
bool mouseTouches(const BoxCollider& own);

// The click rule: a click waits while the left button was pressed this frame
// and nobody claimed it.
bool clickWaiting();
void claimClick();

// The cursor's game position, as the last mouse move or press left it.
Vec3 cursorPosition();
// Window pixels to the game position through the fixed interface view.
Vec3 pixelToGame(int pixelX, int pixelY);

// The window's mouse messages: cursor tracking, the left button, the
// right-button drop.
void cursorMessage(platform::MessageKind kind, int pixelX, int pixelY);

// The right-button drop: the held entity and its whole subtree are queued
// for destruction and the cursor carries nothing.
void dropHeldEntity();
// The carried entity alone is queued (a zoom, a level or scene change).
void dropCarried();

// A level is about to go: nothing may keep pointing into it.
void forgetLevel(const Level& level);

}  // namespace ui
