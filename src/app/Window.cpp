#include "app/Window.h"

#include "app/Engine.h"
#include "app/OnView.h"
#include "core/Console.h"
#include "core/InputState.h"
#include "core/PageHeaderList.h"
#include "core/UserSettings.h"
#include "game/hud/Hotkeys.h"
#include "graphics/GlContext.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "ui/Button.h"
#include "ui/Menus.h"

Window::Window() = default;

Window::~Window() { destroy(); }

bool Window::create(int& width, int& height) {
    if (!platform::initVideo()) return false;

    // Bootstrap: a hidden window whose only job is to give a context to fetch
    // the OpenGL entry points with.
    {
        platform::NativeWindow bootstrap;
        if (!bootstrap.create(className_, 0, 0, width, height, true)) return false;
        if (!bootstrap.createLegacyContext() || !context_->loadExtensions()) {
            platform::showMessageBox("Error", "Could not initialize the OpenGL extensions.");
            return false;
        }
    }

    screen_ = platform::screenSize();
    Engine& engine = Engine::instance();
    int x = 0, y = 0;
    if (engine.fullScreen) {
        width = screen_.width;
        height = screen_.height;
    } else {
        console::line("Width: ", width, "\nHeight: ", height);
        x = (screen_.width - width) / 2;
        y = (screen_.height - height) / 2;
    }
    windowed_ = {engine.screenWidth, engine.screenHeight};
    if (!native_.create(className_, x, y, width, height, true)) return false;
    if (engine.fullScreen) native_.setFullScreenDisplayMode(true);

    if (!context_->initialise(native_, width, height)) {
        platform::showMessageBox("Error", "Could not initialize OpenGL, check if video card supports OpenGL 3.30.");
        return false;
    }
    native_.show();
    platform::showSystemCursor(false);
    clientRect_ = native_.clientRect();
    windowRect_ = native_.windowRect();
    return true;
}

void Window::destroy() {
    native_.destroy();
    if (context_) {
        poolDelete(context_);
        context_ = nullptr;
    }
}

int64_t Window::dispatch(const platform::Message& message) {
    if (message.kind == platform::MessageKind::Close) {
        platform::postQuit();
        return 0;
    }
    if (gamepad_.handle(message)) return 0;
    return handleMessage(message);
}

int64_t Window::handleMessage(const platform::Message& message) {
    using platform::MessageKind;
    clientRect_ = native_.clientRect();
    windowRect_ = native_.windowRect();
    // The cursor in window pixels, y downwards. The window is borderless, so
    // the outer and client heights agree and the offset is normally zero.
    cursorX_ = platform::pointX(message.lParam) - clientRect_.left;
    cursorY_ = platform::pointY(message.lParam) + windowRect_.height() - clientRect_.height();
    Engine& engine = Engine::instance();

    switch (message.kind) {
        case MessageKind::KeyDown: {
            // A key held down repeats its message: the game's keys act on
            // the press only.
            uint8_t& down = input_->rawDown[message.wParam & 0xFF];
            const bool pressed = !down;
            down = 1;
            if (message.wParam == uint32_t(vk::Escape))
                handleEscape();
            else if (pressed)
                hotkeys::press(message.wParam & 0xFF, input_->rawDown[vk::Shift] != 0);
            return 0;
        }
        case MessageKind::KeyUp:
            input_->rawDown[message.wParam & 0xFF] = 0;
            return 0;
        case MessageKind::SysKeyDown:
            // Only Alt+Enter does something; Alt+F4, F10 and the rest are swallowed.
            if (message.wParam == uint32_t(vk::Return) && (message.lParam & platform::kAltDownBit)) toggleFullScreen();
            return 0;
        case MessageKind::NcLButtonDown:
            return 0;  // swallowed: the window cannot be dragged
        case MessageKind::MouseMove:
        case MessageKind::LButtonDown:
        case MessageKind::LButtonUp:
        case MessageKind::RButtonDown:
            engine.cursorMessage(message.kind, cursorX_, cursorY_);
            return 0;
        case MessageKind::DropFiles:
            return 0;  // dropped files are ignored
        case MessageKind::Resized:
            // The scene keeps its shape in any window: the largest 16:9
            // picture that fits, the rest bars of the frame's colour.
            if (context_) context_->fitViewport(int(message.wParam), int(message.lParam));
            if (!engine.fullScreen) windowed_ = {int(message.wParam), int(message.lParam)};
            return 0;
        default:
            return 0;
    }
}

void Window::handleEscape() {
    Engine& engine = Engine::instance();
    Level* level = Levels::instance().currentLevel;
    if (!level || level->name() == levelnames::kSplash) return;  // the splash has its own skip button
    if (level->hasScene(levelnames::kMenuScene)) {
        // Escape in the main menu closes what is open; on the bare menu it
        // asks, as the Quit tile does (a menu without one quits at once).
        if (!ui::openPanels().empty())
            ui::closeAllPanels();
        else if (Entity* quit = buttonOnView("Quit"))
            ui::openQuitPanel(quit->get<Button>());
        else
            platform::postQuit();
        return;
    }
    // Not in the middle of a zoom or of an action waiting for the camera.
    GraphicsClass* graphics = engine.graphics;
    const bool transition = graphics && graphics->transition();
    if (level->paused())
        ui::resumeLevel();
    else if (graphics && graphics->zoomedIn() && !graphics->cameraMoving())
        graphics->resetCamera();  // a zoomed view is left first: the camera comes home, the cursor back
    else if (!transition)
        ui::pauseLevel();
    ui::closeAllPanels();
}

void Window::toggleFullScreen() {
    Engine& engine = Engine::instance();
    console::line("alt-enter");
    engine.fullScreen = !engine.fullScreen;
    if (engine.fullScreen) {
        console::line("test fullscreen");
        native_.moveResize(0, 0, screen_.width, screen_.height);
        // A screen of another shape than 16:9 gets bars, not a stretched scene.
        if (context_) context_->fitViewport(screen_.width, screen_.height);
    } else {
        // A game started in full screen holds the desktop full-screen state,
        // which would keep the window from taking its windowed size.
        native_.setFullScreenDisplayMode(false);
        native_.moveResize((screen_.width - windowed_.width) / 2, (screen_.height - windowed_.height) / 2,
                           windowed_.width, windowed_.height);
        if (context_) context_->fitViewport(windowed_.width, windowed_.height);
    }
    clientRect_ = native_.clientRect();
    windowRect_ = native_.windowRect();
    if (engine.settings) {
        UserSettings now = engine.settings->current();
        now.fullScreen = engine.fullScreen;
        engine.settings->keep(now);
    }
}
