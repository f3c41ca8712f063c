#include "level/Level.h"

#include <algorithm>

#include "core/Console.h"
#include "core/Mods.h"
#include "core/PageHeaderList.h"
#include "ecs/EntityInfo.h"
#include "level/Hierarchy.h"
#include "level/LevelNames.h"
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

namespace {
// Tickets are never reused, whichever scene takes them: an entity's ticket
// names one scene's queue between two flushes and nothing else.
uint64_t ticketCounter = 0;
uint64_t sceneCounter = 0;
}  // namespace

Scene::Scene(std::string sceneName, Level* owner)
    : name(std::move(sceneName)), serial(++sceneCounter), level(owner) {
    renewTicket();
}

void Scene::renewTicket() { ticket_ = ++ticketCounter; }

bool Scene::queuedHere(int32_t id) const {
    return std::any_of(destroyQueue.begin(), destroyQueue.end(), [id](const EntityHandle& h) { return h.id == id; });
}

// The entity remembers the queue that last took it. Only an entity queued in
// two scenes (or whose scene's level is not flushed) carries a ticket of
// another queue; then the queue itself is searched.
void Scene::queueDestroy(const EntityHandle& handle) {
    if (!alive(handle)) return;
    Entity& e = *handle.entity;
    if (e.destroyTicket == ticket_) return;
    if (e.destroyTicket != 0 && queuedHere(handle.id)) return;
    e.destroyTicket = ticket_;
    destroyQueue.push_back(handle);
}

bool Scene::leaving(int32_t id) const {
    const Entity* e = liveEntity(id);
    if (!e || e->destroyTicket == 0) return false;
    return e->destroyTicket == ticket_ || queuedHere(id);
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
    std::vector<std::string> notFiles;
    for (const std::string& file : mods::listFiles(std::string(ObjectFactory::kLevelDir) + "*.json", &notFiles)) {
        if (file.size() < prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        sceneNames.push_back(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
    }
    for (const std::string& file : notFiles)
        if (file.compare(0, prefix.size(), prefix) == 0)
            console::line(ObjectFactory::kLevelDir, file, ": not a regular file (a folder, a device or a pipe); ",
                          "the scene is not read");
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
        Scene* pause = sceneNamed(levelnames::kPauseScene);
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
    // An exit may queue again an entity that went before it or goes later in
    // the same batch; such a request must not outlive the flush, or the next
    // one would find a stale handle whose memory the pool has given to
    // somebody else. An entity queued in two scenes' queues still goes once:
    // the second request finds it gone.
    bool destroyed = false;
    for (Scene& scene : scenes_) {
        if (scene.destroyQueue.empty()) continue;
        std::vector<EntityHandle> batch;
        batch.swap(scene.destroyQueue);
        scene.renewTicket();
        for (const EntityHandle& h : batch) {
            // Only what still lives under the handle's id is destroyed.
            if (!alive(h)) continue;
            Entity& e = *h.entity;
            const EntityHandle& own = e.info().handle;
            if (!own.scene) continue;
            Scene& home = *own.scene;
            const EntityList::iterator position = own.position;
            destroyed = true;
            // Exit operations still find the entity's name, scene and level.
            e.clear(false);
            home.entities.erase(position);  // unlinks it; the EntityInfo goes last
        }
    }
    if (!destroyed) return;
    // What the exits queued for entities that went in this flush.
    for (Scene& scene : scenes_) std::erase_if(scene.destroyQueue, [](const EntityHandle& h) { return !alive(h); });
}

void Level::destroyAllEntities() {
    for (Scene& scene : scenes_) {
        for (Entity& e : scene.entities) e.clear(false);
        scene.entities.clear();
        scene.destroyQueue.clear();
        scene.renewTicket();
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
