#pragma once
#include <cstdint>

#include "core/Service.h"

// The two clocks of the game. Effects that must run while paused (fades, hover
// growth, the loading screen) read realTime/frameTime; everything simulated
// reads gameTime/gameFrameTime. All times in seconds.
struct FrameTimer {
    static constexpr double kMaxFrame = 0.064;  // longer frames slow the game instead of jumping it

    double realTime = 0.0;
    double frameTime = 0.0;
    double gameTime = 0.0;        // "now" for every gameplay timer
    double gameFrameTime = 0.0;   // movement step: gameSpeed * frameTime, 0 while paused
    double gameSpeed = 1.0;       // 1, 2 or 4
    int64_t frameStartTicks = 0;  // 100-ns ticks at the start of the frame

    // Closes a frame that measured `measured` seconds: clamps it and advances
    // both clocks; the game clock stands still while the level is paused.
    void advance(double measured, bool paused) {
        double d = measured > kMaxFrame ? kMaxFrame : measured;
        frameTime = d;
        realTime += d;
        double g = paused ? 0.0 : frameTime;
        gameFrameTime = gameSpeed * g;
        gameTime += gameSpeed * g;
    }
};

// "Now" on the game clock of the running engine, in seconds; 0 before an
// engine runs (the tests' worlds without one).
inline double gameNow() {
    const FrameTimer* timer = Service<FrameTimer>::get();
    return timer ? timer->gameTime : 0.0;
}
