#pragma once
// The process-wide engine: it owns every subsystem that lives for the whole
// run, reads the start-up configuration, creates the subsystems in a fixed
// order, runs the main loop and takes everything down again in a fixed order.
// Every other part of the game reaches the subsystems through it.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

class Level;
class Entity;
class Window;
struct InputState;
class SoundManager;
struct FrameTimer;
struct LevelState;
class GraphicsClass;
class Automation;

// Set as the very last step of shutdown: from then on, destructors that would
// release GPU objects skip it, because the context is gone.
extern std::atomic<bool> engineStopped;

// The start-up configuration, "Config" in Data/Engine/Config.json.
struct EngineConfig {
    bool displayConsole = true;
    bool fullScreen = false;
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    std::string defaultState = "default";
    std::string defaultLevel;
    bool tutorial = true;
};
// Reads the configuration; a missing or malformed file leaves every default,
// silently, and a key of the wrong type keeps its own default.
EngineConfig readEngineConfig(const std::string& path);

// Where an asset file goes, by the text after the last dot of its name.
enum class AssetKind { Json = 0, Wav = 1, Tga = 2, Ttf = 4, Other = 10 };
AssetKind assetKindOf(const std::string& fileName);

class Engine {
public:
    static Engine& instance();

    void initialise();
    void run();
    void shutdown();

    // One pass of the main loop; false once the run state is quit.
    bool runFrame();

    // The level machinery on its own, as initialise, the main loop and
    // shutdown use it: the default and first levels (initialise step 4), the
    // level state with the first level loaded and initialised (step 14), a
    // pending level change taken up (the top of each frame), and every level
    // destroyed (shutdown step 2).
    void createLevels();
    void startLevels();
    void takeUpLevelChange();
    void destroyLevels();

    void changeLevel(const std::string& name);
    void pauseLevel();
    void resumeLevel();

    // Routes every file matching the pattern to its owner (archetype list,
    // sound table, texture list, font list) by extension.
    void listAssets(const std::string& pattern);

    // Seams the window's message handler calls into: cursor tracking and
    // picking, screen transitions, the confirmation panels.
    void clearMouseHover();
    void cursorMessage(platform::MessageKind kind, int pixelX, int pixelY);
    bool screenTransitionRunning() const;
    void closeConfirmationPanels();

    Level* currentLevel = nullptr;
    Level* defaultLevel = nullptr;
    Level* pendingLevel = nullptr;
    Window* window = nullptr;
    InputState* input = nullptr;
    SoundManager* sound = nullptr;
    FrameTimer* timer = nullptr;
    LevelState* levelState = nullptr;
    GraphicsClass* graphics = nullptr;
    bool displayConsole = true;
    bool fullScreen = false;
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    std::string defaultState = "default";
    std::string defaultLevelName;
    bool tutorial = true;

    // Test and benchmark hooks (--frames, --input, ...); null when the game
    // runs as a player starts it.
    Automation* automation = nullptr;

    // The cursor: the prototype of the archetype "mouse", or null without one.
    Entity* mouseEntity = nullptr;

    // What the asset listing found, by owner, until those owners exist.
    std::vector<std::string> textureFiles;
    std::vector<std::string> fontFiles;
    std::vector<std::string> soundFiles;

    // Frames run so far and the names of the levels the run went through.
    int64_t frameCount = 0;
    std::vector<std::string> levelsSeen;

private:
    Engine() = default;
    void noteLevel(const Level* level);
    void releaseLevel(Level*& level);
};
