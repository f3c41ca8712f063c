#include "level/Level.h"

#include "core/Console.h"
#include "core/Files.h"
#include "core/PageHeaderList.h"
#include "ecs/EntityInfo.h"
#include "level/Hierarchy.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"

// ---------------------------------------------------------------- Scene

void Scene::load() {
    Levels& levels = Levels::instance();
    // The previous level lives until the first scene of the next one loads:
    // its hooks have run free and unload by now, and nothing reaches it any more.
    if (levels.pendingLevel) {
        Level* previous = levels.currentLevel;
        levels.currentLevel = levels.pendingLevel;
        levels.pendingLevel = nullptr;
        if (previous && previous != levels.currentLevel && previous != levels.defaultLevel) poolDelete(previous);
    }
    if (!levels.currentLevel) return;
    ObjectFactory::instance().loadLevelFile(levels.currentLevel->name() + "_" + name + ".json");
}

void Scene::init() {
    for (Entity& e : entities)
        if (!e.has<ChildComponent>()) e.initComponents();
}

void Scene::update() {
    for (Entity& e : entities) e.updateComponents();
}

void Scene::queueDestroy(const EntityHandle& handle) {
    if (!queuedIds_.insert(handle.id).second) return;
    destroyQueue.push_back(handle);
}

void Scene::forget(const std::unordered_set<int32_t>& gone) {
    if (destroyQueue.empty()) return;
    std::erase_if(destroyQueue, [this, &gone](const EntityHandle& h) {
        if (gone.count(h.id) == 0) return false;
        queuedIds_.erase(h.id);
        return true;
    });
}

// ---------------------------------------------------------------- Level

Level::Level(std::string name) : name_(std::move(name)) {
    if (LevelHooks* h = findLevelHooks(name_)) hooks_ = *h;
}

Level::~Level() { destroyAllEntities(); }

void Level::load() {
    // "LM2_UIScene.json" belongs to "LM2" only: the level's name must be
    // followed by "_", so "LM" never takes it.
    const std::string prefix = name_ + "_";
    const std::string suffix = ".json";
    std::vector<std::string> sceneNames;
    for (const std::string& file : files::listFiles(std::string(ObjectFactory::kLevelDir) + "*.json")) {
        if (file.size() < prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        sceneNames.push_back(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
    }
    if (hooks_.hasLoad) hooks_.onLoad(*this);
    for (const std::string& sceneName : sceneNames) addScene(sceneName);
    for (Scene& scene : scenes_) scene.load();
}

void Level::init() {
    if (hooks_.hasInit) hooks_.onInit(*this);
    for (Scene& scene : scenes_) scene.init();
}

void Level::update() {
    if (paused_) {
        Scene* pause = sceneNamed("PScene");
        if (pause && pause->active) pause->update();
    } else {
        if (hooks_.hasUpdate) hooks_.onUpdate(*this);
        for (Scene& scene : scenes_)
            if (scene.active) scene.update();
    }
    flushDestroyed();
}

void Level::postUpdate() {
    if (hooks_.hasPostUpdate) hooks_.onPostUpdate(*this);
}

void Level::free() {
    if (hooks_.hasFree) hooks_.onFree(*this);
}

void Level::unload() {
    if (hooks_.hasUnload) hooks_.onUnload(*this);
}

void Level::flushDestroyed() {
    // Every entity this flush destroys, kept until it ends: an exit may queue
    // again an entity that went before it or goes later in the same batch,
    // and such a request must not outlive the flush, or the next one would
    // find a stale handle whose memory the pool has given to somebody else.
    // An entity queued in two scenes' queues still goes once.
    std::unordered_set<int32_t> gone;
    for (Scene& scene : scenes_) {
        if (scene.destroyQueue.empty()) continue;
        std::vector<EntityHandle> batch;
        batch.swap(scene.destroyQueue);
        scene.queuedIds_.clear();
        for (const EntityHandle& h : batch) {
            // Only what still lives under the handle's id is destroyed.
            if (!alive(h) || !gone.insert(h.id).second) continue;
            Entity& e = *h.entity;
            const EntityHandle& own = e.info().handle;
            if (!own.scene) continue;
            Scene& home = *own.scene;
            const EntityList::iterator position = own.position;
            // Exit operations still find the entity's name, scene and level.
            e.clear(false);
            home.entities.erase(position);  // unlinks it; the EntityInfo goes last
        }
    }
    if (gone.empty()) return;
    for (Scene& scene : scenes_) scene.forget(gone);
}

void Level::destroyAllEntities() {
    for (Scene& scene : scenes_) {
        for (Entity& e : scene.entities) e.clear(false);
        scene.entities.clear();
        scene.destroyQueue.clear();
        scene.queuedIds_.clear();
    }
}

Scene& Level::addScene(const std::string& name) { return scenes_.emplace_back(name, this); }

Scene* Level::sceneNamed(const std::string& name) {
    for (Scene& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

Scene* Level::findScene(const std::string& name) {
    Scene* s = sceneNamed(name);
    if (!s) console::line("Scene not found");
    return s;
}

bool Level::hasScene(const std::string& name) const {
    for (const Scene& s : scenes_)
        if (s.name == name) return true;
    return false;
}

// ---------------------------------------------------------------- creation

EntityHandle createEntityIn(Scene& scene, const std::string& entityName) {
    EntityList::iterator it = scene.entities.emplace(scene.entities.end());
    EntityInfo& info = it->info();
    info.name = entityName;
    info.handle.scene = &scene;
    info.handle.level = scene.level;
    info.handle.position = it;
    info.handle.entity = &*it;
    return info.handle;
}

EntityHandle createEntity(const std::string& sceneName, bool inDefaultLevel, const std::string& entityName) {
    Levels& levels = Levels::instance();
    Level* level = inDefaultLevel ? levels.defaultLevel : levels.currentLevel;
    Scene* scene = level ? level->sceneNamed(sceneName) : nullptr;
    if (!scene) programError("Scene not found");
    return createEntityIn(*scene, entityName);
}
