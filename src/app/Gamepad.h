#pragma once
// The game controller, as a second way to the cursor and the keys: the left
// stick moves the cursor (faster the longer it is held over), A clicks
// where the cursor is, B backs out (drops what the cursor carries, closes
// what is open, leaves a zoomed view, ends the pause), Start pauses and
// resumes, the shoulders go to the previous and next open station, and the
// d-pad puts the cursor on the nearest button on view in its direction.
// Every action takes the mouse's or the keys' own road, so a controller can
// do nothing a player with a mouse could not.

#include "platform/Platform.h"

class Gamepad {
public:
    // The stick's travel, out of 1, inside which it counts as at rest.
    static constexpr float kDeadZone = 0.2f;
    // Cursor speed in game units a second at full tilt: at first, and after
    // the stick has been held over for kRampSeconds.
    static constexpr float kSlowSpeed = 35.0f, kFastSpeed = 110.0f;
    static constexpr double kRampSeconds = 0.75;

    // A controller message (the window hands them over); false for any other.
    bool handle(const platform::Message& message);
    // Once a frame, after the messages: the stick moves the cursor.
    void step(double seconds);

    // The cursor's speed for the stick at (x, y), each -1 .. 1, held over
    // for `held` seconds: 0 inside the dead zone.
    static float cursorSpeed(float x, float y, double held);

private:
    void press(platform::PadButton button);
    float stickX_ = 0, stickY_ = 0;
    double held_ = 0;
};
