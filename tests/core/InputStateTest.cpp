#include <gtest/gtest.h>

#include <vector>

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
