#pragma once
// Levels are what the game switches between (splash, menu, tutorial, game);
// a level is a list of named scenes, each switched active (updated) and
// visible (drawn) on its own. What is particular to a level comes from hooks
// looked up by its name.

#include <functional>
#include <list>
#include <string>

class Level;

struct Scene {
    explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}
    std::string name;
    bool active = false;
    bool visible = true;
};

struct LevelHooks {
    using Hook = std::function<void(Level&)>;
    Hook onLoad, onInit, onUpdate, onPostUpdate, onFree, onUnload;
    bool hasLoad = false, hasInit = false, hasUpdate = false, hasPostUpdate = false, hasFree = false,
         hasUnload = false;
};

class Level {
public:
    explicit Level(std::string name);

    const std::string& name() const { return name_; }
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    void load();
    void init();
    void update();
    void postUpdate();
    void free();
    void unload();

    Scene& addScene(const std::string& name);
    Scene* findScene(const std::string& name);
    bool hasScene(const std::string& name) const;
    std::list<Scene>& scenes() { return scenes_; }

private:
    std::string name_;
    bool paused_ = false;
    std::list<Scene> scenes_;  // element addresses stay valid while the scene lives
    LevelHooks hooks_;
};

// What the main loop is doing and which level change waits for the next frame.
struct LevelState {
    enum : int32_t { Quit = 0, Running = 1 };
    int32_t state = Running;
    Level* current = nullptr;
    Level* next = nullptr;
    bool changePending = false;
};

// Level name -> hooks, filled before the program starts.
LevelHooks* findLevelHooks(const std::string& levelName);
