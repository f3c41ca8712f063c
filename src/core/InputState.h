#pragma once
#include <array>
#include <cstdint>

// Per-frame key states, indexed by Windows virtual-key code (left mouse = 1).
enum KeyStateValue : uint8_t { KeyUp = 0, KeyPressed = 1, KeyHeld = 2, KeyReleased = 3 };

// Virtual-key codes the engine itself looks at.
namespace vk {
constexpr int LButton = 0x01;
constexpr int RButton = 0x02;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Escape = 0x1B;
constexpr int Digit1 = 0x31;
}  // namespace vk

// The keyboard and mouse-button record. A click waits for a consumer while
// keyState[1] is KeyPressed and available[1] is 1; the consumer that acts on it
// claims it by setting available[1] to 0, so later consumers this frame see none.
struct InputState {
    float clickPosition[4] = {0, 0, 0, 0};  // cursor game position at the last left press
    std::array<uint8_t, 256> rawDown{};     // 1 while the messages say the key is down
    std::array<uint8_t, 256> available;     // claim flags, reset every frame
    std::array<uint8_t, 256> keyState{};

    InputState() { available.fill(1); }

    // One step of every key's cycle; run once per frame after the message pump.
    void advanceKeyStates() {
        for (int k = 0; k < 256; ++k) {
            uint8_t& s = keyState[k];
            if (rawDown[k]) {
                s = (s == KeyUp || s == KeyReleased) ? KeyPressed : KeyHeld;
            } else {
                s = (s == KeyPressed || s == KeyHeld) ? KeyReleased : KeyUp;
            }
            available[k] = 1;
        }
    }

    bool clickWaiting() const { return keyState[vk::LButton] == KeyPressed && available[vk::LButton]; }
    void claimClick() { available[vk::LButton] = 0; }
};
