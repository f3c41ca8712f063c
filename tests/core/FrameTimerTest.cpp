/*
 * Each measured frame is limited to 0.064 s, added to real time, then scaled by the game speed for
 * game time, which stands still while paused.
 */
#include <gtest/gtest.h>

#include "core/FrameTimer.h"

TEST(FrameTimerTest, ClampPauseAndSpeed) {
    struct Case {
        double measured, speed;
        bool paused;
        double frame, gameStep;
    };
    // The limit comes before the speed: 0.1 s at speed 4 gives 0.064 * 4 = 0.256 s of game time.
    const Case cases[] = {
        {0.016, 1.0, false, 0.016, 0.016}, {0.1, 4.0, false, 0.064, 0.256},  // a stall counts as 0.064 s in every clock
        {0.064, 2.0, false, 0.064, 0.128}, {0.02, 1.0, true, 0.02, 0.0},     // paused: real time runs, game time stands
        {0.5, 4.0, true, 0.064, 0.0},
    };
    for (const Case& c : cases) {
        FrameTimer t;
        t.gameSpeed = c.speed;
        // Clocks that start above zero show that advance adds to them and does not overwrite them.
        t.realTime = 1.0;
        t.gameTime = 2.0;
        t.advance(c.measured, c.paused);
        EXPECT_DOUBLE_EQ(t.frameTime, c.frame);
        EXPECT_DOUBLE_EQ(t.realTime, 1.0 + c.frame);
        EXPECT_DOUBLE_EQ(t.gameFrameTime, c.gameStep);
        EXPECT_DOUBLE_EQ(t.gameTime, 2.0 + c.gameStep);
    }
}
