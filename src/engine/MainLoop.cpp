#include <GL/gl.h>

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/FrameTimer.h"
#include "engine/InputState.h"
#include "engine/Window.h"
#include "level/Level.h"

void Engine::run() {
    while (runFrame()) {
    }
    levelState->current->free();
    levelState->current->unload();
}

bool Engine::runFrame() {
    // 1. Level step, before the frame is timed: loading never reaches the
    // frame time.
    if (levelState->state == LevelState::Quit) return false;
    takeUpLevelChange();

    // 2.
    timer->frameStartTicks = platform::clockTicks();

    // 3. Clear with the renderer's clear colour.
    const bool drawing = window && window->native().hasContext();
    if (drawing) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // 4. Message pump. Scripted input joins the queue first, so it takes the
    // same road as the player's.
    if (automation) automation->feedFrame(frameCount, *this);
    bool quitSeen = false;
    platform::Message message;
    while (platform::pollMessage(message)) {
        if (message.kind == platform::MessageKind::Quit) quitSeen = true;
        if (window) window->dispatch(message);
    }

    // 5.
    input->advanceKeyStates();

    // 6, 7.
    levelState->current->update();
    levelState->current->postUpdate();

    // 8. Sprite animation step.

    // 9. Draw pass.
    if (automation && drawing) automation->afterDraw(frameCount, *this);

    // 10. Audio update.

    // 11.
    if (drawing) window->native().swapBuffers();

    // 12, 13. Frame and game time.
    double measured = double(platform::clockTicks() - timer->frameStartTicks) / 10000000.0;
    if (automation && automation->fixedDt >= 0) measured = automation->fixedDt;
    timer->advance(measured, currentLevel && currentLevel->paused());

    // 14.
    ++frameCount;
    if (automation && automation->frameLimitReached(frameCount)) quitSeen = true;
    if (quitSeen) {
        levelState->state = LevelState::Quit;
        levelState->changePending = false;
    }
    return true;
}
