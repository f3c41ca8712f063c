#include "app/Engine.h"

#include <malloc.h>

#include <cstdio>
#include <iostream>

#include "app/Automation.h"
#include "app/Tables.h"
#include "app/Window.h"
#include "audio/SoundManager.h"
#include "core/Assets.h"
#include "core/Console.h"
#include "core/Files.h"
#include "core/FrameTimer.h"
#include "core/InputState.h"
#include "core/JsonRead.h"
#include "core/Mods.h"
#include "core/PageHeaderList.h"
#include "core/Service.h"
#include "core/UserFolders.h"
#include "core/UserSettings.h"
#include "game/GameTables.h"
#include "game/hud/Hotkeys.h"
#include "graphics/GlContext.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/TextRenderer.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "ui/Menus.h"
#include "ui/Picking.h"

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

EngineConfig readEngineConfig(const std::string& path) {
    EngineConfig c;
    Json::Value document;
    files::ReadError why;
    if (!json::parseFile(path, document, json::ParseReport::Silent, &why)) {
        console::line(path, why.missing        ? " not found"
                            : why.reason.empty() ? " is not valid JSON"
                                                 : ": " + why.reason,
                      "; the default configuration is used");
        return c;
    }
    const Json::Value& config = json::member(document, "Config");
    if (!config.isObject()) {
        console::line(path, ": no \"Config\" object; the default configuration is used");
        return c;
    }
    auto flag = [&](const char* key, bool& field) {
        if (!json::member(config, key).isNull() && !json::readBool(config, key, field))
            console::line(path, ": \"", key, "\" is no true or false; ", field ? "true" : "false", " is used");
    };
    auto text = [&](const char* key, std::string& field) {
        if (!json::member(config, key).isNull() && !json::readString(config, key, field))
            console::line(path, ": \"", key, "\" is no text; \"", field, "\" is used");
    };
    // A window size no screen has would make no window at all.
    auto size = [&](const char* key, int32_t& field, int32_t low) {
        const Json::Value& v = json::member(config, key);
        if (v.isNull()) return;
        if (!json::isExactInt32(v) || v.asInt() < low || v.asInt() > EngineConfig::kMaxWindowSide)
            console::line(path, ": \"", key, "\" is no whole number of pixels from ", low, " to ",
                          EngineConfig::kMaxWindowSide, "; ", field, " is used");
        else
            field = v.asInt();
    };
    flag("displayConsole_", c.displayConsole);
    flag("fullScreen_", c.fullScreen);
    size("screenWidth_", c.screenWidth, EngineConfig::kMinWindowWidth);
    size("screenHeight_", c.screenHeight, EngineConfig::kMinWindowHeight);
    text("defaultState_", c.defaultState);
    text("defaultLevel_", c.defaultLevel);
    flag("Tutorial_", c.tutorial);
    return c;
}

template <class T, class... Args>
T* Engine::make(T*& member, Args&&... args) {
    member = poolNew<T>(std::forward<Args>(args)...);
    Service<T>::install(member);
    return member;
}

template <class T>
void Engine::drop(T*& member) {
    if (Service<T>::get() == member) Service<T>::install(nullptr);
    poolDelete(member);
    member = nullptr;
}

void Engine::tutorialFinished() {
    tutorial = false;
    if (!settings) return;
    UserSettings now = settings->current();
    now.tutorialDone = true;
    settings->keep(now);
}

bool Engine::initialise() {
    enterAllTables();

    // The player's mods lie over the game's files before any is read.
    const std::string data = userfolders::data();
    if (!data.empty()) mods::lay(data + "/mods");

    // Configuration.
    EngineConfig config = readEngineConfig("Data/Engine/Config.json");
    displayConsole = config.displayConsole;
    fullScreen = config.fullScreen;
    screenWidth = config.screenWidth;
    screenHeight = config.screenHeight;
    defaultState = config.defaultState;
    defaultLevelName = config.defaultLevel;
    tutorial = config.tutorial;
    if (automation) automation->applyConfigOverrides(*this);

    // Console. On Linux the terminal the game was started from is the
    // console: diagnostics go to standard output. Without a console they are
    // lost, so standard output is discarded (kept under automation, whose
    // whole point is to be read).
    if (!displayConsole && !automation) {
        std::fflush(stdout);
        if (!std::freopen("/dev/null", "w", stdout)) std::cerr << "console: cannot discard output" << std::endl;
    }
    std::cout.clear();
    std::cerr.clear();
    std::cin.clear();

    // The graphics object reads the layer file as it is made.
    make(graphics);

    // The default level holds the archetype prototypes; the first level is
    // named by the configuration.
    Levels::instance().create(defaultLevelName);

    make(input);
    make(sound);
    // A run without a picture runs faster than real time: its sound keeps
    // the frames' time rather than a device's (unless the device itself is
    // to be held to the frames, for a recording).
    if (automation && automation->noDraw && !automation->audioLockstep) sound->useFrameClock(48000);

    // The player's own settings over the defaults (the sound's volumes, the
    // configuration's full screen), before the window takes its mode.
    const std::string configFolder = userfolders::config();
    make(settings, configFolder.empty() ? std::string() : configFolder + "/settings.json");
    UserSettings defaults;
    defaults.musicVolume = sound->musicVolume();
    defaults.effectVolume = sound->effectVolume();
    defaults.fullScreen = fullScreen;
    const UserSettings& kept = settings->load(defaults);
    sound->setMusicVolume(kept.musicVolume);
    sound->setEffectVolume(kept.effectVolume);
    fullScreen = kept.fullScreen;
    // An automated run asked for a window of a given size gets one.
    if (automation && automation->windowWidth > 0) fullScreen = false;
    tutorial = tutorial && !kept.tutorialDone;
    hotkeys::keyMap() = hotkeys::loadKeyMap(configFolder.empty() ? std::string() : configFolder + "/keys.json");

    // The window and its OpenGL context. A run without drawing keeps the
    // window object, which turns messages into input, but opens nothing: it
    // needs no display.
    const bool noDraw = automation && automation->noDraw;
    window = poolNew<Window>();
    window->setInput(input);
    bool windowMade = false;
    if (!noDraw) {
        window->setContext(poolNew<GlContext>());
        int width = screenWidth, height = screenHeight;
        windowMade = window->create(width, height);
        if (!windowMade) {
            // Without a window there is nothing to play: the program ends
            // rather than run on unseen.
            console::error("tunnelrush: could not make a ", width, " x ", height,
                           " window with OpenGL 3.3; the game cannot start");
            platform::showMessageBox("Error", "Could not initialize the window.");
            return false;
        }
    }

    // Shaders with the context, then the text renderer. Without a window, or
    // with a context that failed on the way, there is nothing to draw with,
    // and the game runs on blind.
    const bool drawing = windowMade && window->context() && window->native().hasContext();
    if (drawing) {
        if (!graphics->initialise(window->context(), &window->native())) return false;
        TextRenderer::instance().initialiseText();
    } else if (noDraw) {
        // Text is laid out by its letters' widths whether or not it is drawn.
        TextRenderer::instance().loadFontMetrics();
    }

    make(timer);

    // The loading phase: textures and then sounds on a worker, uploads and
    // the loading screen on the main thread. A run without drawing goes
    // through the same loading frames, so that its clock and its sprite
    // sheet are those of a drawn run; only the uploads and the picture are
    // left out. Without a window there is no loading screen, and the sounds
    // load here.
    if (drawing || noDraw) {
        GraphicsClass::LoadingHooks hooks;
        hooks.frameDrawn = [this](int loadingFrame) {
            if (automation) automation->afterLoadingFrame(loadingFrame, *this);
        };
        hooks.frameDone = [this] { finishFrameTime(); };
        graphics->runLoadingPhase([this] { sound->loadAllSounds(); }, automation && automation->fixedDt >= 0, hooks);
    } else {
        sound->loadAllSounds();
    }

    // The archetypes, then the cursor from the "mouse" archetype.
    ObjectFactory& factory = ObjectFactory::instance();
    factory.loadArchetypes();
    auto mouseEntry = factory.archetypes.find("mouse");
    Entity* mouse = mouseEntry == factory.archetypes.end() ? nullptr : mouseEntry->second.entity;
    ui::setMouse(mouse);
    if (mouse && mouse->has<Sprite>()) graphics->cursor = &mouse->get<Sprite>();

    // The tuning files: the day clock's hours, the combo table, the leases.
    loadGameTuning();

    // The level state, then the first level is loaded and initialised.
    Levels::instance().start();
    return true;
}

void Engine::takeUpLevelChange() {
    // The level's pause and zoom end with it, and whatever the interface
    // keeps of it (a carried entity, open panels, a waiting zoom) is let go
    // while that level still exists.
    LevelState* state = Levels::instance().levelState;
    const bool changing = state && state->changePending;
    Levels::instance().takeUpChange([](Level& leaving) { ui::leaveLevel(leaving); });
    // What the level left at the top of the heap goes back to the system
    // now, once, instead of being trimmed a little every frame.
    if (changing) malloc_trim(0);
}

void Engine::shutdown() {
    // Archetype prototypes back to their files.
    ObjectFactory& factory = ObjectFactory::instance();
    factory.saveArchetypes();
    factory.clearArchetypes();

    // Levels and their entities, then the level state.
    ui::setMouse(nullptr);
    if (graphics) graphics->cursor = nullptr;
    Levels& levels = Levels::instance();
    levels.destroy();
    poolDelete(levels.levelState);
    levels.levelState = nullptr;

    // Graphics: GPU objects, then the object itself; the layer file is
    // written back.
    if (graphics) {
        graphics->release();
        drop(graphics);
    }

    if (window && window->context()) window->context()->shutdown();

    // System cursor, display mode, window.
    platform::showSystemCursor(true);
    if (window) {
        if (fullScreen) window->native().setFullScreenDisplayMode(false);
        window->destroy();
    }

    // Window object, frame timer, sound manager, input record.
    poolDelete(window);
    window = nullptr;
    drop(timer);
    if (sound) sound->release();
    drop(sound);
    drop(input);
    drop(settings);
    platform::quitVideo();
    // The lines held back as repeats, counted, as the last word of the run.
    console::reportRepeats();

    engineStopped = true;
}

void Engine::cursorMessage(platform::MessageKind kind, int pixelX, int pixelY) {
    using platform::MessageKind;
    // The mouse stays captured while the left button is down, so a release
    // outside the window still arrives.
    if (window && kind == MessageKind::LButtonDown) window->native().captureMouse(true);
    if (window && kind == MessageKind::LButtonUp) window->native().captureMouse(false);
    ui::cursorMessage(kind, pixelToGame(pixelX, pixelY));
}

Vec3 Engine::pixelToGame(int pixelX, int pixelY) const {
    // Scripted moves give the game position itself: the round trip through
    // whole pixels would put the cursor a fraction of a pixel off.
    float x = 0, y = 0;
    if (automation && automation->scriptedCursor(pixelX, pixelY, x, y)) return {x, y, 0};
    GlContext::Viewport v = GlContext::fitFor(screenWidth, screenHeight);
    if (window && window->context()) v = window->context()->viewport();
    const Vec3 home = graphics ? graphics->homePosition() : Vec3{0, 0, -100};
    return GraphicsClass::viewportToWorld(v.x, v.top, v.width, v.height, home, pixelX, pixelY);
}
