#pragma once
// The process-wide engine: it owns every subsystem that lives for the whole
// run, reads the start-up configuration, creates the subsystems in a fixed
// order, runs the main loop and takes everything down again in a fixed order.
// It is the top of the program: the layers below reach the subsystems it
// made through Service<T> (core/Service.h), which it installs as it makes
// them, and the levels through Levels (level/Levels.h).

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GraphicsClass.h"
#include "level/LevelNames.h"
#include "platform/Platform.h"

class Window;
struct InputState;
class SoundManager;
class SettingsFile;
struct FrameTimer;
class GraphicsClass;
class Automation;

// The start-up configuration, "Config" in Data/Engine/Config.json.
struct EngineConfig {
    // The window sizes taken from the file, in pixels.
    static constexpr int32_t kMinWindowWidth = 160, kMinWindowHeight = 90, kMaxWindowSide = 16384;

    bool displayConsole = true;
    bool fullScreen = false;
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    std::string defaultState = "default";
    // The splash screen, which leads to the main menu: a game whose
    // configuration is lost still starts.
    std::string defaultLevel = "LSplashScr";
    bool tutorial = true;
};
// Reads the configuration; a missing or malformed file leaves every default,
// and a key of the wrong type or a window size out of range keeps its own
// default; each with one line naming the file (and the key).
EngineConfig readEngineConfig(const std::string& path);

class Engine {
public:
    static Engine& instance();

    // False when start-up cannot go on (the texture program failed).
    bool initialise();
    void run();
    void shutdown();

    // One pass of the main loop; false once the run state is quit.
    bool runFrame();
    // The end of every drawn frame, the loading frames included: measures the
    // frame and advances the real and the game clock.
    void finishFrameTime();
    // Automation's look at a loading frame just drawn (screenshots).
    void afterLoadingFrame(int loadingFrame);

    // A pending level change taken up at the top of a frame: whatever the
    // interface keeps of the level it leaves is let go first.
    void takeUpLevelChange();

    // The window's mouse messages: window pixels become the game position
    // (exactly the scripted one under --input), the left button captures
    // the mouse while it is down, and the interface gets the rest.
    void cursorMessage(platform::MessageKind kind, int pixelX, int pixelY);
    // Window pixels to the game position through the fixed interface view.
    Vec3 pixelToGame(int pixelX, int pixelY) const;

    Window* window = nullptr;
    InputState* input = nullptr;
    SoundManager* sound = nullptr;
    FrameTimer* timer = nullptr;
    GraphicsClass* graphics = nullptr;
    // The player's settings file (volumes, full screen).
    SettingsFile* settings = nullptr;
    bool displayConsole = true;
    bool fullScreen = false;
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    std::string defaultState = "default";
    std::string defaultLevelName;
    // The tutorial is still before the player: the configuration allows it
    // ("Tutorial_") and the player's settings do not say it is done. While
    // it is set, "Play" on the main menu starts the tutorial; its last step
    // clears it and keeps that in the settings.
    bool tutorial = true;
    // The level "Play" starts: "LT" while the tutorial is before the player, else "L1".
    std::string playLevel() const { return tutorial ? levelnames::kTutorial : levelnames::kGame; }
    // The tutorial's last step was taken.
    void tutorialFinished();

    // Test and benchmark hooks (--frames, --input, ...); null when the game
    // runs as a player starts it.
    Automation* automation = nullptr;

    // Frames run so far.
    int64_t frameCount = 0;

private:
    Engine() = default;
    // Makes a run-long subsystem into its member and installs it for the
    // layers below; drop() uninstalls and frees it.
    template <class T, class... Args>
    T* make(T*& member, Args&&... args);
    template <class T>
    void drop(T*& member);
};
