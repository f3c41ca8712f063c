/*
 * Turns SDL events into Windows-style messages and wraps an SDL window with its OpenGL context.
 * initVideo comes first: until it has succeeded, NativeWindow::create fails and pollMessage hands
 * out posted messages alone. pollMessage empties the posted queue before it asks SDL, passes SDL's
 * events through translate and counts controllers in what it returns, so scripted and real input
 * reach the caller the same way. A NativeWindow holds its window and context until destroy, which
 * has to run before quitVideo.
 */
#include "platform/Platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>

#include "core/Console.h"

namespace platform {

namespace {
bool gAutomation = false;
// True between a successful initVideo and quitVideo; the functions that need SDL's video part test
// it first.
bool gVideo = false;
// Silences real controllers as well as the mouse; keys and window events still come through.
bool gScriptedPointer = false;
// Posted messages in the order they were posted. There is no lock, so post and poll on the same
// thread.
std::deque<Message> gPosted;
bool gControllers = false;
// Follows the messages handed out, not gPads: a real pad plugged in during a scripted run is in
// gPads but not counted here, and a scripted one is counted without being in gPads.
int gPadsConnected = 0;
// The controllers SDL has opened, by their instance id, to close when unplugged.
std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> gPads;

// Opens and closes controllers as a side effect of translating, so it has to see each controller
// event even when its message will be dropped. True when `m` was filled.
bool padMessage(const SDL_Event& e, Message& m) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // In an added event `which` is a device index, valid only for opening; the removed
            // event carries the instance id instead. That is why the id is fetched from the opened
            // pad and used as the key.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                console::line("game controller: ", SDL_GetError());
                return false;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            for (const auto& [known, open] : gPads)
                if (known == id) {
                    // SDL counts the opens of a controller, so this close takes back only the open
                    // just made and the first one stays valid.
                    SDL_GameControllerClose(pad);  // the same pad announced again
                    return false;
                }
            gPads.emplace_back(id, pad);
            const char* name = SDL_GameControllerName(pad);
            console::line("game controller plugged in: ", name ? name : "(no name)");
            m = {MessageKind::PadAdded, uint32_t(id), 0};
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad that never opened is not in the list, so its removal gives no message, just as
            // its arrival gave none.
            for (auto it = gPads.begin(); it != gPads.end(); ++it)
                if (it->first == e.cdevice.which) {
                    SDL_GameControllerClose(it->second);
                    gPads.erase(it);
                    console::line("game controller unplugged");
                    m = {MessageKind::PadRemoved, uint32_t(e.cdevice.which), 0};
                    return true;
                }
            return false;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // PadButton::Count is 15, one past DpadRight at 14: any further button SDL reports has
            // no PadButton value and is dropped.
            if (e.cbutton.button >= uint8_t(PadButton::Count)) return false;
            m = {e.type == SDL_CONTROLLERBUTTONDOWN ? MessageKind::PadButtonDown : MessageKind::PadButtonUp,
                 uint32_t(e.cbutton.button), 0};
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // Only the left stick is passed on; the right stick and the triggers are axes too and
            // end here.
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
            m = {MessageKind::PadAxis,
                 uint32_t(e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadAxis::LeftX : PadAxis::LeftY),
                 int64_t(e.caxis.value)};
            return true;
        default:
            return false;
    }
}

// SDL scancodes to Windows virtual-key codes, for the keys a player can press.
uint32_t virtualKey(SDL_Scancode sc) {
    // Scancodes name a key's position, not its letter: on a French keyboard the key that types A
    // sits at SDL_SCANCODE_Q and gives 0x51. The ranges rely on both numberings running in step,
    // so F5 is 0x70 + 4 = 0x74.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 0x41 + (sc - SDL_SCANCODE_A);
    // SDL places 0 after 9 while Windows places it before 1, so 0 cannot join this range and has
    // its own case, as does keypad 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return 0x31 + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x70 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_0:
            return 0x30;
        case SDL_SCANCODE_KP_0:
            return 0x60;
        case SDL_SCANCODE_BACKSPACE:
            return 0x08;
        case SDL_SCANCODE_TAB:
            return 0x09;
        case SDL_SCANCODE_RETURN:
        // Both Enter keys share one code, as the left and right Shift, Ctrl and Alt keys do below,
        // so a handler cannot tell them apart.
        case SDL_SCANCODE_KP_ENTER:
            return 0x0D;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return 0x10;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return 0x11;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return 0x12;
        case SDL_SCANCODE_PAUSE:
            return 0x13;
        case SDL_SCANCODE_CAPSLOCK:
            return 0x14;
        case SDL_SCANCODE_ESCAPE:
            return 0x1B;
        case SDL_SCANCODE_SPACE:
            return 0x20;
        case SDL_SCANCODE_PAGEUP:
            return 0x21;
        case SDL_SCANCODE_PAGEDOWN:
            return 0x22;
        case SDL_SCANCODE_END:
            return 0x23;
        case SDL_SCANCODE_HOME:
            return 0x24;
        case SDL_SCANCODE_LEFT:
            return 0x25;
        case SDL_SCANCODE_UP:
            return 0x26;
        case SDL_SCANCODE_RIGHT:
            return 0x27;
        case SDL_SCANCODE_DOWN:
            return 0x28;
        case SDL_SCANCODE_INSERT:
            return 0x2D;
        case SDL_SCANCODE_DELETE:
            return 0x2E;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 0x6A;
        case SDL_SCANCODE_KP_PLUS:
            return 0x6B;
        case SDL_SCANCODE_KP_MINUS:
            return 0x6D;
        case SDL_SCANCODE_KP_PERIOD:
            return 0x6E;
        case SDL_SCANCODE_KP_DIVIDE:
            return 0x6F;
        case SDL_SCANCODE_SEMICOLON:
            return 0xBA;
        case SDL_SCANCODE_EQUALS:
            return 0xBB;
        case SDL_SCANCODE_COMMA:
            return 0xBC;
        case SDL_SCANCODE_MINUS:
            return 0xBD;
        case SDL_SCANCODE_PERIOD:
            return 0xBE;
        case SDL_SCANCODE_SLASH:
            return 0xBF;
        case SDL_SCANCODE_GRAVE:
            return 0xC0;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0xDB;
        case SDL_SCANCODE_BACKSLASH:
            return 0xDC;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0xDD;
        case SDL_SCANCODE_APOSTROPHE:
            return 0xDE;
        default:
            // Zero marks a key without a code; translate drops such keys.
            return 0;
    }
}

// The printable keys by their own character, without the keyboard map SDL
// only has once its video part runs.
uint32_t virtualKeyOfCharacter(SDL_Keycode key) {
    // SDL's letter keycodes are the lower-case characters, the Windows codes the upper-case ones:
    // "l" is 0x61 + 11 and becomes 0x41 + 11 = 0x4C.
    if (key >= SDLK_a && key <= SDLK_z) return 0x41 + uint32_t(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return 0x30 + uint32_t(key - SDLK_0);
    switch (key) {
        case SDLK_SPACE:
            return 0x20;
        case SDLK_TAB:
            return 0x09;
        case SDLK_RETURN:
            return 0x0D;
        case SDLK_ESCAPE:
            return 0x1B;
        case SDLK_BACKSPACE:
            return 0x08;
        default:
            return 0;
    }
}

// Fills `m` and returns true when the event is one the engine handles. `m` counts only on true: a
// silenced controller event may have written to it already.
bool translate(const SDL_Event& e, Message& m) {
    // The range takes in all controller events from axis motion to remapping, so none of them
    // reaches the switch below.
    if (e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERDEVICEREMAPPED) {
        // A scripted run owns the controller as it owns the pointer; the
        // real one is still opened and closed, but says nothing.
        const bool said = padMessage(e, m);
        return said && !gScriptedPointer;
    }
    switch (e.type) {
        case SDL_QUIT:
            m = {MessageKind::Quit, 0, 0};
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                m = {MessageKind::Close, 0, 0};
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // SDL sends this event for size changes made by the program as well as by the
                // player, so moveResize can lead to a Resized message too. Negative sizes become 0
                // before the unsigned cast.
                m = {MessageKind::Resized, uint32_t(std::max(e.window.data1, 0)), std::max(e.window.data2, 0)};
                return true;
            }
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats of a held key are not filtered out: each further SDL_KEYDOWN becomes another
            // key-down message.
            uint32_t key = virtualKey(e.key.keysym.scancode);
            if (key == 0) return false;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (e.type == SDL_KEYDOWN) {
                // With Alt held, and for F10 and Alt itself, Windows sends a
                // system key instead of a key.
                bool system = alt || key == 0x79 || key == 0x12;
                // F10 is 0x70 + 9 = 0x79. Pressed alone it is a system key without kAltDownBit, so
                // a handler can tell it from Alt+F10.
                m = {system ? MessageKind::SysKeyDown : MessageKind::KeyDown, key, alt ? kAltDownBit : 0};
            } else {
                // The system key-up goes to the default procedure, like Windows.
                m = {(alt || key == 0x79 || key == 0x12) ? MessageKind::Other : MessageKind::KeyUp, key, 0};
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (gScriptedPointer) return false;
            m = {MessageKind::MouseMove, 0, packPoint(e.motion.x, e.motion.y)};
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (gScriptedPointer) return false;
            int64_t at = packPoint(e.button.x, e.button.y);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                m = {down ? MessageKind::LButtonDown : MessageKind::LButtonUp, 0, at};
                return true;
            }
            if (e.button.button == SDL_BUTTON_RIGHT && down) {
                m = {MessageKind::RButtonDown, 0, at};
                return true;
            }
            return false;
        }
        case SDL_DROPFILE:
            // The dropped file's name belongs to whoever takes the event and would leak if not
            // freed here. The message says only that something was dropped.
            SDL_free(e.drop.file);
            m = {MessageKind::DropFiles, 0, 0};
            return true;
        default:
            return false;
    }
}
}  // namespace

// Tries three ways in turn. "L" is a character and gives 0x4C; "F5" has a keycode that carries its
// scancode under a mask bit and gives 0x74; ";" is neither, so its scancode is looked up by name
// and gives 0xBA.
uint32_t virtualKeyNamed(const std::string& name) {
    if (name.empty()) return 0;
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return 0;
    if (uint32_t vk = virtualKeyOfCharacter(key)) return vk;
    if (key & SDLK_SCANCODE_MASK) return virtualKey(SDL_Scancode(key & ~SDLK_SCANCODE_MASK));
    const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? 0 : virtualKey(sc);
}

std::string keyName(uint32_t vk) {
    // The lowest scancode wins where several keys share a code: 0x0D gives "Return", not the
    // keypad's Enter, and 0x10 gives the left Shift.
    for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc) {
        if (virtualKey(SDL_Scancode(sc)) != vk) continue;
        const char* name = SDL_GetScancodeName(SDL_Scancode(sc));
        if (name && *name) return name;
    }
    return {};
}

bool initVideo() {
    if (gVideo) return true;
    // Hints must be set before the video part starts. The first keeps a full-screen window from
    // being minimised when it loses focus, the second leaves SIGINT and SIGTERM to the process
    // instead of turning them into SDL_QUIT.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On failure gVideo stays false, so a later call tries again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        console::line("SDL video: ", SDL_GetError());
        return false;
    }
    gVideo = true;
    // The controllers plugged in at start arrive as plug-in events. A
    // machine without the joystick part still plays with mouse and keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        gControllers = true;
    else
        console::line("SDL game controllers: ", SDL_GetError());
    return true;
}

void quitVideo() {
    if (!gVideo) return;
    // The pads have to be closed while the controller part is still running.
    for (const auto& [id, pad] : gPads) SDL_GameControllerClose(pad);
    gPads.clear();
    // SDL counts the starts of each subsystem, so only one that did start may be quit.
    if (gControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gControllers = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gVideo = false;
}

void setAutomation(bool on) { gAutomation = on; }
bool automation() { return gAutomation; }

void showMessageBox(const std::string& caption, const std::string& text) {
    // SDL's box waits for the player to dismiss it, which would hang an unattended run.
    if (gAutomation || !gVideo) {
        console::error(caption, ": ", text);
        return;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0)
        console::error(caption, ": ", text);
}

Size screenSize() {
    SDL_DisplayMode mode;
    if (gVideo && SDL_GetDesktopDisplayMode(0, &mode) == 0) return {mode.w, mode.h};
    return {1024, 768};
}

NativeWindow::~NativeWindow() { destroy(); }

// Needs initVideo. SDL_WINDOW_OPENGL is what lets a context be created on the window later.
bool NativeWindow::create(const std::string& title, int x, int y, int width, int height, bool hidden) {
    if (!gVideo) return false;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!window_) console::line("SDL window: ", SDL_GetError());
    return window_ != nullptr;
}

void NativeWindow::destroy() {
    // The context is released while its window still exists. Both steps accept having nothing to
    // do, so the destructor may follow an explicit destroy.
    deleteContext();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool NativeWindow::createLegacyContext() {
    if (!window_) return false;
    deleteContext();
    // SDL keeps the GL attributes globally, so values set by an earlier createCoreContext would
    // otherwise apply here as well.
    SDL_GL_ResetAttributes();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    return makeCurrent();
}

bool NativeWindow::createCoreContext() {
    if (!window_) return false;
    deleteContext();
    SDL_GL_ResetAttributes();
    // SDL reads the version and profile when it creates the context, so they are set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Pictures are drawn in layer and depth order with no depth test and no
    // stencil: a window without those buffers holds 4 bytes a pixel less.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        console::line("SDL GL context: ", SDL_GetError());
        return false;
    }
    return makeCurrent();
}

// Last step of both context creators. On failure it deletes the context, so hasContext is never
// left true for one that cannot be used.
bool NativeWindow::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
    // A context that cannot be made current is no context at all.
    console::line("SDL GL make current: ", SDL_GetError());
    deleteContext();
    return false;
}

void NativeWindow::deleteContext() {
    if (!context_) return;
    // Unbinds the context first, so that the one being deleted is no longer current.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

// Applies to whichever context is current, not to this window's as such, so call it after a
// context was created.
bool NativeWindow::setSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void NativeWindow::swapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void NativeWindow::show() {
    if (!window_) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void NativeWindow::moveResize(int x, int y, int width, int height) {
    if (!window_) return;
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, x, y);
}

Rect NativeWindow::windowRect() const {
    Rect r;
    if (!window_) return r;
    int x, y, w, h;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    // Right and bottom are exclusive: x = 100 with a width of 800 gives right = 900, and width()
    // is 800 again.
    return {x, y, x + w, y + h};
}

Rect NativeWindow::clientRect() const {
    Rect r;
    if (!window_) return r;
    int w, h;
    SDL_GetWindowSize(window_, &w, &h);
    // The window is borderless, so this is the size windowRect covers, moved to the origin.
    return {0, 0, w, h};
}

void NativeWindow::captureMouse(bool on) {
    // While captured, mouse events keep coming with the pointer outside the window, so a drag can
    // go on past its edge.
    if (window_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void NativeWindow::setFullScreenDisplayMode(bool on) {
    if (!window_) return;
    // The full-screen mode keeps the desktop resolution, so switching is the
    // desktop kind of full screen; restoring leaves the window as it was.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Reads the back buffer of the current context, so call it after drawing and before swapBuffers: a
// swap leaves that buffer's content undefined.
bool NativeWindow::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!window_ || !context_) return false;
    // The size in pixels, which on a high-density display can exceed the window size used
    // elsewhere.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    using PixelStore = void (*)(unsigned, int);
    using ReadBuffer = void (*)(unsigned);
    // The GL entry points are fetched at run time. glReadBuffer may be missing, since a
    // double-buffered context reads from the back buffer by default.
    auto readPixelsFn = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    auto pixelStore = reinterpret_cast<PixelStore>(SDL_GL_GetProcAddress("glPixelStorei"));
    auto readBuffer = reinterpret_cast<ReadBuffer>(SDL_GL_GetProcAddress("glReadBuffer"));
    if (!readPixelsFn || !pixelStore) return false;
    std::vector<uint8_t> bottomUp(std::size_t(width) * height * 4);
    if (readBuffer) readBuffer(0x0405 /* GL_BACK */);
    // Rows must follow each other without padding, as the copy below assumes. An alignment of 8
    // left by other code would pad a 3-pixel row from 12 to 16 bytes.
    pixelStore(0x0D05 /* GL_PACK_ALIGNMENT */, 1);
    readPixelsFn(0, 0, width, height, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, bottomUp.data());
    rgba.resize(bottomUp.size());
    const std::size_t row = std::size_t(width) * 4;
    // OpenGL delivers the bottom row first. With a height of 3, output row 0 is taken from row 2,
    // row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[std::size_t(y) * row], &bottomUp[std::size_t(height - 1 - y) * row], row);
    return true;
}

// Call it with a context current: on Windows the addresses can depend on the context.
void* glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void showSystemCursor(bool show) {
    if (gVideo) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

namespace {
Message& counted(Message& m) {
    if (m.kind == MessageKind::PadAdded) ++gPadsConnected;
    // The check keeps the count from going below zero when a pad's arrival was silenced by a
    // scripted run but its removal is heard after it.
    if (m.kind == MessageKind::PadRemoved && gPadsConnected > 0) --gPadsConnected;
    return m;
}
}  // namespace

bool pollMessage(Message& out) {
    // Posted messages skip translate, so gScriptedPointer never drops scripted input, and they are
    // delivered even without video.
    if (!gPosted.empty()) {
        out = gPosted.front();
        gPosted.pop_front();
        counted(out);
        return true;
    }
    if (!gVideo) return false;
    SDL_Event e;
    // Keeps going past events that have no message, so false means SDL's queue is empty, not that
    // the next event was of no interest.
    while (SDL_PollEvent(&e)) {
        if (translate(e, out)) {
            counted(out);
            return true;
        }
    }
    return false;
}

int padsConnected() { return gPadsConnected; }

bool padButtonNamed(const std::string& name, PadButton& out) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    // SDL knows names for buttons beyond PadButton::Count; they are refused like unknown names,
    // and `out` is left untouched.
    if (b == SDL_CONTROLLER_BUTTON_INVALID || int(b) >= int(PadButton::Count)) return false;
    out = PadButton(b);
    return true;
}

void postMessage(const Message& message) { gPosted.push_back(message); }
void setScriptedPointer(bool on) { gScriptedPointer = on; }
// Goes behind messages already posted but ahead of all waiting SDL events.
void postQuit() { gPosted.push_back({MessageKind::Quit, 0, 0}); }

int64_t clockTicks() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    // One second is 10,000,000 ticks, and a part of a tick is cut off: 250 ns counts as 2. The
    // clock's starting point is arbitrary, so only differences between two readings mean anything.
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
