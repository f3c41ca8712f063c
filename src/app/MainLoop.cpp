#include "app/Automation.h"
#include "app/Engine.h"
#include "app/Window.h"
#include "audio/SoundManager.h"
#include "core/FrameTimer.h"
#include "core/InputState.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "ui/Picking.h"

void Engine::run() {
    while (runFrame()) {
    }
    // The summary describes the last frame, before the level's own hooks
    // take its state down.
    if (automation) automation->writeStats(*this);
    LevelState* state = Levels::instance().levelState;
    state->current->free();
    state->current->unload();
}

bool Engine::runFrame() {
    LevelState* levelState = Levels::instance().levelState;
    // A pending level change, before the frame is timed: loading never
    // reaches the frame time.
    if (levelState->state == LevelState::Quit) return false;
    takeUpLevelChange();

    timer->frameStartTicks = platform::clockTicks();

    const bool drawing = window && window->native().hasContext() && graphics && graphics->textureProgram();
    if (drawing) graphics->clearScreen();

    // The message pump. Scripted input joins the queue first, so it takes the
    // same road as the player's.
    if (automation) automation->feedFrame(frameCount, *this);
    bool quitSeen = false;
    platform::Message message;
    while (platform::pollMessage(message)) {
        if (message.kind == platform::MessageKind::Quit) quitSeen = true;
        if (window) window->dispatch(message);
    }
    if (window) window->gamepad().step(timer->frameTime);

    input->advanceKeyStates();

    // The level: its hooks, every active scene, the destroy flush.
    levelState->current->update();
    levelState->current->postUpdate();

    stepAllSprites();

    // The camera's step and the draw pass; then the interface sees where the
    // camera is. The camera moves whether or not the frame is drawn: clicks
    // wait for it.
    if (graphics) {
        graphics->stepView();
        if (drawing) graphics->draw();
        ui::afterDraw();
    }
    if (automation && drawing) automation->afterDraw(frameCount, *this);

    if (sound) sound->update(timer->frameTime);
    if (drawing) window->native().swapBuffers();

    // Frame and game time.
    finishFrameTime();

    // The frame's state is final: a replay digest may be taken.
    if (automation) automation->afterFrame(frameCount);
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
    if (automation && automation->frameTimes) automation->frameMs.push_back(float(measured * 1000.0));
    if (automation && automation->fixedDt >= 0) measured = automation->fixedDt;
    const Level* level = Levels::instance().currentLevel;
    timer->advance(measured, level && level->paused());
}

void Engine::afterLoadingFrame(int loadingFrame) {
    if (automation) automation->afterLoadingFrame(loadingFrame, *this);
}
