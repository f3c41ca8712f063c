#pragma once
// The game's one borderless window and the handling of its messages: keys
// into the input record, the mouse to the cursor, Escape (pause, resume,
// quit), Alt+Enter (full screen on and off), a new size (the picture fitted
// to it) and the close request.

#include <cstdint>
#include <string>

#include "app/Gamepad.h"
#include "platform/Platform.h"

class GlContext;
struct InputState;

class Window {
public:
    Window();
    ~Window();

    void setInput(InputState* input) { input_ = input; }
    GlContext* context() const { return context_; }
    void setContext(GlContext* context) { context_ = context; }

    // Creates the window and its OpenGL context. In full screen, width and
    // height become the screen size. True when both are ready.
    bool create(int& width, int& height);
    void destroy();

    // The window procedure: the close request posts quit, a controller's
    // messages go to the gamepad; all else goes on to handleMessage.
    int64_t dispatch(const platform::Message& message);
    int64_t handleMessage(const platform::Message& message);

    platform::NativeWindow& native() { return native_; }
    const platform::Rect& clientRect() const { return clientRect_; }
    const platform::Rect& windowRect() const { return windowRect_; }
    // The cursor's pixel position from the last message that carried one.
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }
    platform::Size screenSize() const { return screen_; }
    Gamepad& gamepad() { return gamepad_; }

    void handleEscape();
    void toggleFullScreen();

private:
    platform::Size screen_;  // the display mode: desktop resolution, 32 bits
    platform::Rect clientRect_;
    platform::Rect windowRect_;
    std::string className_ = "Tunnelrush";
    platform::NativeWindow native_;
    GlContext* context_ = nullptr;  // owned
    InputState* input_ = nullptr;   // the engine's, not owned
    int cursorX_ = 0, cursorY_ = 0;
    // The size the player last gave the window out of full screen: leaving
    // full screen goes back to it.
    platform::Size windowed_;
    Gamepad gamepad_;
};
