#include <GL/gl.h>

#include "audio/SoundManager.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/FrameTimer.h"
#include "engine/InputState.h"
#include "engine/Window.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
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
    const bool drawing = window && window->native().hasContext() && graphics && graphics->textureProgram();
    if (drawing) {
        const float* c = graphics->clearColour;
        glClearColor(c[0], c[1], c[2], c[3]);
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
    stepAllSprites();

    // 9. Draw pass.
    if (drawing) graphics->draw();
    if (automation && drawing) automation->afterDraw(frameCount, *this);

    // 10. Audio update.
    if (sound) sound->update();

    // 11.
    if (drawing) window->native().swapBuffers();

    // 12, 13. Frame and game time.
    finishFrameTime();

    // 14. The frame's state is final: a replay digest may be taken.
    if (automation) automation->afterFrame(frameCount, *this);
    ++frameCount;
    if (automation && automation->frameLimitReached(frameCount) && automation->audioTimeReached(*this)) quitSeen = true;
    if (quitSeen) {
        levelState->state = LevelState::Quit;
        levelState->changePending = false;
    }
    return true;
}

void Engine::finishFrameTime() {
    double measured = double(platform::clockTicks() - timer->frameStartTicks) / 10000000.0;
    if (automation && automation->fixedDt >= 0) measured = automation->fixedDt;
    timer->advance(measured, currentLevel && currentLevel->paused());
}

void Engine::afterLoadingFrame(int loadingFrame) {
    if (automation) automation->afterLoadingFrame(loadingFrame, *this);
}
