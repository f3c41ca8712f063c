#include <gtest/gtest.h>

#include <vector>

#include "core/FrameTimer.h"
#include "core/InputState.h"

TEST(InputStateTest, HeldKeyWalksThroughTheCycleOneStepPerFrame) {
    InputState input;
    const int key = 0x41;
    // down for three frames, up for two, then down again at once after a release
    std::vector<int> raw = {1, 1, 1, 0, 0, 1, 0, 1};
    std::vector<uint8_t> expected = {KeyPressed, KeyHeld,    KeyHeld,     KeyReleased,
                                     KeyUp,      KeyPressed, KeyReleased, KeyPressed};
    for (std::size_t frame = 0; frame < raw.size(); ++frame) {
        input.rawDown[key] = uint8_t(raw[frame]);
        input.advanceKeyStates();
        EXPECT_EQ(input.keyState[key], expected[frame]) << "frame " << frame;
    }
}

TEST(InputStateTest, OnlyTheFirstConsumerOfAClaimedClickActs) {
    InputState input;
    input.rawDown[vk::LButton] = 1;
    input.advanceKeyStates();
    int acted = 0;
    for (int consumer = 0; consumer < 3; ++consumer) {
        if (input.clickWaiting()) {
            ++acted;
            input.claimClick();
        }
    }
    EXPECT_EQ(acted, 1);
    // Next frame the claim flags are back, but the click is no longer a press.
    input.advanceKeyStates();
    EXPECT_EQ(input.available[vk::LButton], 1);
    EXPECT_EQ(input.keyState[vk::LButton], KeyHeld);
    EXPECT_FALSE(input.clickWaiting());
}

TEST(InputStateTest, UnclaimedClickIsSeenByEveryConsumer) {
    InputState input;
    input.rawDown[vk::LButton] = 1;
    input.advanceKeyStates();
    int seen = 0;
    for (int consumer = 0; consumer < 3; ++consumer) seen += input.clickWaiting();
    EXPECT_EQ(seen, 3);
}

TEST(FrameTimerTest, ClampPauseAndSpeed) {
    struct Case {
        double measured, speed;
        bool paused;
        double frame, gameStep;
    };
    const Case cases[] = {
        {0.016, 1.0, false, 0.016, 0.016}, {0.1, 4.0, false, 0.064, 0.256},  // a stall counts as 0.064 s in every clock
        {0.064, 2.0, false, 0.064, 0.128}, {0.02, 1.0, true, 0.02, 0.0},     // paused: real time runs, game time stands
        {0.5, 4.0, true, 0.064, 0.0},
    };
    for (const Case& c : cases) {
        FrameTimer t;
        t.gameSpeed = c.speed;
        t.realTime = 1.0;
        t.gameTime = 2.0;
        t.advance(c.measured, c.paused);
        EXPECT_DOUBLE_EQ(t.frameTime, c.frame);
        EXPECT_DOUBLE_EQ(t.realTime, 1.0 + c.frame);
        EXPECT_DOUBLE_EQ(t.gameFrameTime, c.gameStep);
        EXPECT_DOUBLE_EQ(t.gameTime, 2.0 + c.gameStep);
    }
}
