#include "engine/Engine.h"

#include <cstdio>
#include <iostream>

#include "audio/SoundManager.h"
#include "ecs/ObjectFactory.h"
#include "engine/Automation.h"
#include "engine/FrameTimer.h"
#include "engine/InputState.h"
#include "engine/JsonRead.h"
#include "engine/PageHeaderList.h"
#include "engine/Window.h"
#include "graphics/GlContext.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/TextRenderer.h"
#include "level/Level.h"
#include "ui/Menus.h"
#include "ui/Picking.h"

std::atomic<bool> engineStopped{false};

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

EngineConfig readEngineConfig(const std::string& path) {
    EngineConfig c;
    Json::Value document;
    if (!json::parseFile(path, document, json::ParseReport::Silent)) return c;
    const Json::Value& config = json::member(document, "Config");
    json::readBool(config, "displayConsole_", c.displayConsole);
    json::readBool(config, "fullScreen_", c.fullScreen);
    json::readInt32(config, "screenWidth_", c.screenWidth);
    json::readInt32(config, "screenHeight_", c.screenHeight);
    json::readString(config, "defaultState_", c.defaultState);
    json::readString(config, "defaultLevel_", c.defaultLevel);
    json::readBool(config, "Tutorial_", c.tutorial);
    return c;
}

AssetKind assetKindOf(const std::string& fileName) {
    std::string::size_type dot = fileName.find_last_of('.');
    std::string ext = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
    if (ext == "json") return AssetKind::Json;
    if (ext == "wav") return AssetKind::Wav;
    if (ext == "tga") return AssetKind::Tga;
    if (ext == "ttf") return AssetKind::Ttf;
    return AssetKind::Other;
}

void Engine::listAssets(const std::string& pattern) {
    std::string::size_type slash = pattern.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    for (const std::string& name : platform::listFiles(pattern)) {
        switch (assetKindOf(name)) {
            case AssetKind::Json:
                if (pattern != "Data/Level/*.json") ObjectFactory::instance().addFile(name);
                break;
            case AssetKind::Wav:
                if (sound) sound->addFileName(name);
                break;
            case AssetKind::Tga:
                if (graphics) graphics->textureFiles().push_back(name);
                break;
            case AssetKind::Ttf:
                TextRenderer::instance().fontPaths.push_back(folder + name);
                break;
            case AssetKind::Other:
                break;
        }
    }
}

bool Engine::initialise() {
    // 1. Configuration.
    EngineConfig config = readEngineConfig("Data/Engine/Config.json");
    displayConsole = config.displayConsole;
    fullScreen = config.fullScreen;
    screenWidth = config.screenWidth;
    screenHeight = config.screenHeight;
    defaultState = config.defaultState;
    defaultLevelName = config.defaultLevel;
    tutorial = config.tutorial;
    if (automation) automation->applyConfigOverrides(*this);

    // 2. Console. On Linux the terminal the game was started from is the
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

    // 3. Graphics object: construction (reads the layer file).
    graphics = poolNew<GraphicsClass>();

    // 4. The default level holds the archetype prototypes; the first level
    // is named by the configuration.
    createLevels();

    // 5. Input record.
    input = poolNew<InputState>();

    // 6. Sound manager.
    sound = poolNew<SoundManager>();

    // 7. Window and its OpenGL context.
    window = poolNew<Window>();
    window->setInput(input);
    window->setContext(poolNew<GlContext>());
    int width = screenWidth, height = screenHeight;
    if (!window->create(width, height)) platform::showMessageBox("Error", "Could not initialize the window.");

    // 8. Graphics set-up with the context (shaders), then the text renderer.
    // Without a window there is nothing to draw with, and the game runs on
    // blind, as it does when the window fails.
    const bool drawing = window->context() && window->native().hasContext();
    if (drawing) {
        if (!graphics->initialise(window->context(), &window->native())) return false;
        TextRenderer::instance().initialiseText();
    }

    // 9. Frame timer.
    timer = poolNew<FrameTimer>();

    // 10. Loading phase: textures and sounds on a worker, uploads and the
    // loading screen on the main thread.
    // The sounds are the worker's last job; without a window there is no
    // loading screen, and they load here.
    if (drawing)
        graphics->runLoadingPhase([this] { sound->loadAllSounds(); }, automation && automation->fixedDt >= 0);
    else
        sound->loadAllSounds();

    // 11. Shop construction subscribes to the built event.

    // 12. Archetypes, then the mouse entity from the "mouse" archetype.
    ObjectFactory& factory = ObjectFactory::instance();
    factory.loadArchetypes();
    mouseEntity = factory.archetypes.try_emplace("mouse").first->second.entity;
    if (graphics && mouseEntity && mouseEntity->has<Sprite>()) graphics->cursor = &mouseEntity->get<Sprite>();

    // 13. Day-clock, combo and lease tuning files.

    // 14. The level state, then the first level is loaded and initialised.
    startLevels();
    return true;
}

void Engine::createLevels() {
    defaultLevel = poolNew<Level>("Level_Default");
    currentLevel = poolNew<Level>(defaultLevelName);
    defaultLevel->addScene("Scene_Default");
    defaultLevel->addScene("Fac_Default");
}

void Engine::startLevels() {
    levelState = poolNew<LevelState>();
    levelState->state = LevelState::Running;
    levelState->current = currentLevel;
    noteLevel(currentLevel);
    currentLevel->load();
    currentLevel->init();
    defaultLevel->init();
}

void Engine::takeUpLevelChange() {
    if (!levelState || !levelState->changePending) return;
    Level* previous = levelState->current;
    // Whatever the interface keeps of the level it leaves (a carried
    // entity, open panels) is let go while that level still exists.
    ui::forgetLevel(*previous);
    previous->free();
    previous->unload();
    levelState->current = levelState->next;
    levelState->next = nullptr;
    // A level that never loaded a scene never became the engine's current
    // level, so no scene load will destroy it: it goes here.
    if (previous != currentLevel && previous != pendingLevel && previous != levelState->current) poolDelete(previous);
    levelState->current->load();
    levelState->current->init();
    noteLevel(levelState->current);
    levelState->changePending = false;
    levelState->state = LevelState::Running;
}

void Engine::releaseLevel(Level*& level) {
    poolDelete(level);
    level = nullptr;
}

void Engine::destroyLevels() {
    // Every level object that is still around, each once: the current one,
    // a requested one not yet taken up, one the main loop runs without
    // scenes of its own, and last the default level with the prototypes.
    Level* running = levelState ? levelState->current : nullptr;
    if (pendingLevel && pendingLevel != currentLevel) poolDelete(pendingLevel);
    if (running && running != currentLevel && running != pendingLevel) poolDelete(running);
    pendingLevel = nullptr;
    if (levelState) levelState->current = levelState->next = nullptr;
    releaseLevel(currentLevel);
    mouseEntity = nullptr;
    if (graphics) graphics->cursor = nullptr;
    releaseLevel(defaultLevel);
}

void Engine::shutdown() {
    // 1. Archetype prototypes back to their files.
    ObjectFactory& factory = ObjectFactory::instance();
    factory.saveArchetypes();
    factory.clearArchetypes();

    // 2. Levels and their entities.
    destroyLevels();

    // 3. Level state.
    poolDelete(levelState);
    levelState = nullptr;

    // 4. Graphics: GPU objects, then the object itself; the layer file is
    // written back.
    if (graphics) {
        graphics->release();
        poolDelete(graphics);
        graphics = nullptr;
    }

    // 5. The OpenGL context.
    if (window && window->context()) window->context()->shutdown();

    // 6. System cursor, display mode, window.
    platform::showSystemCursor(true);
    if (window) {
        if (fullScreen) window->native().setFullScreenDisplayMode(false);
        window->destroy();
    }

    // 7. Window object, frame timer, sound manager, input record.
    poolDelete(window);
    window = nullptr;
    poolDelete(timer);
    timer = nullptr;
    if (sound) sound->release();
    poolDelete(sound);
    sound = nullptr;
    poolDelete(input);
    input = nullptr;
    platform::quitVideo();

    // 8.
    engineStopped = true;
}

void Engine::changeLevel(const std::string& name) {
    // A second request before the next frame replaces the first, whose level
    // object goes unless the main loop already runs it.
    if (pendingLevel && pendingLevel != currentLevel && (!levelState || pendingLevel != levelState->current))
        poolDelete(pendingLevel);
    pendingLevel = poolNew<Level>(name);
    levelState->next = pendingLevel;
    levelState->changePending = true;
}

void Engine::pauseLevel() {
    if (sound) sound->pauseLevelChannels();
    currentLevel->setPaused(true);
    if (currentLevel->hasScene("PScene")) currentLevel->findScene("PScene")->active = true;
}

void Engine::resumeLevel() {
    if (sound) sound->resumeLevelChannels();
    currentLevel->setPaused(false);
    if (currentLevel->hasScene("PScene")) currentLevel->findScene("PScene")->active = false;
}

void Engine::noteLevel(const Level* level) {
    if (level && (levelsSeen.empty() || levelsSeen.back() != level->name())) levelsSeen.push_back(level->name());
}

// The mouse behaviour keeps no hover target of its own: every clickable
// component tests the cursor afresh in its update.
void Engine::clearMouseHover() {}

void Engine::cursorMessage(platform::MessageKind kind, int pixelX, int pixelY) {
    ui::cursorMessage(kind, pixelX, pixelY);
}

// A zoom or a pending button action: Escape must not pause in the middle of one.
bool Engine::screenTransitionRunning() const { return graphics && graphics->transition(); }

void Engine::closeConfirmationPanels() { ui::closeAllPanels(); }
