#pragma once
// Levels are what the game switches between (splash, menu, tutorial, game);
// a level is a list of named scenes, each switched active (updated) and
// visible (drawn) on its own, and a scene is a list of entities. The
// entities of a scene come from its file Data/Level/<level>_<scene>.json.
// What is particular to a level comes from hooks looked up by its name.

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "core/NameTable.h"
#include "ecs/Entity.h"

class Level;

class Scene {
public:
    Scene(std::string sceneName, Level* owner);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    // Scenes in the order they were made, over the whole run: what the draw
    // pass orders one layer's scenes by (never by where a scene happens to
    // lie in memory, which differs from run to run).
    const uint64_t serial;
    bool active = false;  // updated each frame
    bool visible = true;  // drawn
    Level* level;
    EntityList entities;  // stored in place; an entity's address holds until it is destroyed
    std::vector<EntityHandle> destroyQueue;

    // Takes up a pending level first (the previous one is destroyed here),
    // then reads this scene's file into the current level.
    void load();
    // Init of every entity that is not a child (its parent initialises it).
    void init();
    void update();
    // The only way game code removes an entity: it goes at the end of the
    // level's update. A second request for the same entity is ignored, and
    // so is a request for one that is gone already.
    void queueDestroy(const EntityHandle& handle);
    // Whether the entity of `id` is queued to go at the end of this update.
    bool leaving(int32_t id) const;

private:
    friend class Level;
    // Whether destroyQueue holds a request for `id`, by a walk.
    bool queuedHere(int32_t id) const;
    // A new ticket for destroyQueue: the requests it holds are marked with
    // it on their entities, so a duplicate is found without a search.
    void renewTicket();
    uint64_t ticket_;
};

// Six optional hooks and their presence flags; a hook is called only when
// its flag is set.
struct LevelHooks {
    using Hook = std::function<void(Level&)>;
    Hook onLoad, onInit, onUpdate, onPostUpdate, onFree, onUnload;
    bool hasLoad = false, hasInit = false, hasUpdate = false, hasPostUpdate = false, hasFree = false, hasUnload = false;
};

class Level {
public:
    // Empty, with the hooks registered under `name` (none when it has none).
    explicit Level(std::string name);
    // Every entity goes first, scene by scene.
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    const std::string& name() const { return name_; }
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    // One scene per file "<name>_<scene>.json" in Data/Level/, in listing
    // order, each then loaded.
    void load();
    void init();
    // While paused only an active "PScene" is updated; otherwise onUpdate,
    // then every active scene. Either way the destroy queues are flushed.
    void update();
    void postUpdate();
    void free();
    void unload();
    // Destroys the queued entities of every scene that still live. The
    // queue is emptied first, so what is queued while they go waits for the
    // next frame, except requests for entities this flush destroyed: those
    // are dropped.
    void flushDestroyed();
    // Destroys every entity of every scene; each scene's entities first lose
    // all components but their EntityInfo, then go.
    void destroyAllEntities();

    Scene& addScene(const std::string& name);
    // The first scene of that name; prints "Scene not found" and gives null
    // when there is none (ask hasScene first where absence is possible).
    Scene* findScene(const std::string& name);
    bool hasScene(const std::string& name) const;
    std::list<Scene>& scenes() { return scenes_; }
    const std::list<Scene>& scenes() const { return scenes_; }

    // The same lookup without the report, for callers that handle absence.
    Scene* sceneNamed(const std::string& name);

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

// Level name -> hooks, filled by the parts of the game that drive those
// levels before the program starts; a level without an entry has no hooks.
NameTable<LevelHooks>& levelHookTable();
LevelHooks* findLevelHooks(const std::string& levelName);

// A new empty entity at the end of the scene `sceneName` of the default level
// (when `inDefaultLevel`) or of the engine's current level, named
// `entityName`; its handle knows its level, scene and place. A scene that
// does not exist is a programming error.
EntityHandle createEntity(const std::string& sceneName, bool inDefaultLevel, const std::string& entityName);
// The same in a scene already at hand.
EntityHandle createEntityIn(Scene& scene, const std::string& entityName);
