#pragma once
// The small layer in place of the Windows API: window, OpenGL context,
// messages with Windows virtual-key codes, message boxes and the 100-ns
// clock. Everything SDL-specific stays behind this header.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

// Window messages as the engine's handler expects them.
enum class MessageKind {
    KeyDown,  // wParam: virtual-key code
    KeyUp,
    SysKeyDown,     // a key with Alt held, F10 or Alt itself; lParam bit 29: Alt is down
    NcLButtonDown,  // left press outside the client area (there is none: borderless)
    MouseMove,      // lParam: client x in the low 16 bits, y in the high 16 bits
    LButtonDown,
    LButtonUp,
    RButtonDown,
    Close,  // the window's close request
    Quit,   // the quit message: the loop ends at its next pass
    DropFiles,
    // A game controller: wParam the PadButton, or for PadAxis the PadAxis
    // and lParam its value, -32768 to 32767; PadAdded and PadRemoved when a
    // controller is plugged in or out.
    PadButtonDown,
    PadButtonUp,
    PadAxis,
    PadAdded,
    PadRemoved,
    // The window's client area took a new size (the player dragged its
    // edge, maximised it or the full screen changed): wParam the width,
    // lParam the height in pixels.
    Resized,
    Other,
};

// The buttons of a game controller as SDL lays them out (an Xbox pad's
// names: A below, B right), and the left stick's two axes.
enum class PadButton : uint32_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis : uint32_t { LeftX, LeftY };
// "a", "start", "leftshoulder", "dpup": SDL's names of the buttons; false
// for a name it does not know.
bool padButtonNamed(const std::string& name, PadButton& out);
// The controllers plugged in, counted from the messages taken so far, so
// that a scripted controller counts like a real one.
int padsConnected();

struct Message {
    MessageKind kind = MessageKind::Other;
    uint32_t wParam = 0;
    int64_t lParam = 0;
};

constexpr int64_t kAltDownBit = int64_t(1) << 29;
inline int64_t packPoint(int x, int y) { return int64_t(uint16_t(int16_t(x))) | (int64_t(uint16_t(int16_t(y))) << 16); }
inline int pointX(int64_t lParam) { return int16_t(uint16_t(lParam & 0xFFFF)); }
inline int pointY(int64_t lParam) { return int16_t(uint16_t((lParam >> 16) & 0xFFFF)); }

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

struct Size {
    int width = 0, height = 0;
};

// Starts the video and event parts of SDL once. False when no display exists.
bool initVideo();
void quitVideo();

// Under automation nothing may block: message boxes go to standard error.
void setAutomation(bool on);
bool automation();

void showMessageBox(const std::string& caption, const std::string& text);

// The primary display's size in pixels (1024 x 768 when there is no display).
Size screenSize();

// A borderless window with an OpenGL surface that the player may resize
// and maximise. All members are safe on a
// window that failed to be created.
class NativeWindow {
public:
    NativeWindow() = default;
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    bool create(const std::string& title, int x, int y, int width, int height, bool hidden);
    void destroy();
    bool valid() const { return window_ != nullptr; }

    // A context with the platform's default attributes, made current; used
    // only to fetch entry points before the real window exists.
    bool createLegacyContext();
    // The 3.3 core, double-buffered RGBA context with 24-bit depth and 8-bit
    // stencil, made current. Either one that cannot be made current is
    // deleted again: false, and no context.
    bool createCoreContext();
    void deleteContext();
    bool hasContext() const { return context_ != nullptr; }
    // Vertical-blank sync; false when the driver refuses (Xvfb may).
    bool setSwapInterval(int interval);
    void swapBuffers();

    void show();
    void moveResize(int x, int y, int width, int height);
    Rect windowRect() const;
    Rect clientRect() const;
    void captureMouse(bool on);
    void setFullScreenDisplayMode(bool on);

    // Pixels of the last drawn frame, top row first, RGBA.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

private:
    bool makeCurrent();

    ::SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

void* glProcAddress(const char* name);
void showSystemCursor(bool show);

// Takes the next waiting message: first those posted by the program (quit,
// scripted input), then the platform's events. False when none is waiting.
bool pollMessage(Message& out);
void postMessage(const Message& message);
// While set, the pointer device's own motion and buttons are dropped: a
// scripted input run owns the cursor, and a pointer that happens to lie over
// the window must not move it.
void setScriptedPointer(bool on);
void postQuit();

// The virtual-key code of a key as SDL names it ("Space", "Tab", "L", "1",
// "F5", "Keypad 1"); 0 for a name SDL does not know or a key the game cannot
// read. Needs no window.
uint32_t virtualKeyNamed(const std::string& name);
// The SDL name of a virtual-key code, for the key lists; empty when none.
std::string keyName(uint32_t virtualKey);

// 100-nanosecond ticks of a steady clock.
int64_t clockTicks();

}  // namespace platform
