#pragma once
// What the entity, level and script tests stand on: a scratch game folder
// holding a copy of a fixture's Data/, and the engine's level machinery
// (default level, first level, level state, frame timer) without a window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ecs/ObjectFactory.h"
#include "engine/Engine.h"
#include "engine/FrameTimer.h"
#include "engine/PageHeaderList.h"
#include "level/Level.h"
#include "support/Files.h"
#include "support/FixtureComponents.h"

namespace fs = std::filesystem;

// The engine's levels for one test: the default level with "Scene_Default"
// and "Fac_Default", and a first level named `firstLevel`, not yet loaded.
class LevelWorld {
public:
    explicit LevelWorld(const std::string& firstLevel) {
        registerFixtureComponents();
        Engine& e = Engine::instance();
        timer_ = poolNew<FrameTimer>();
        e.timer = timer_;
        e.defaultLevelName = firstLevel;
        e.createLevels();
    }
    ~LevelWorld() {
        Engine& e = Engine::instance();
        ObjectFactory::instance().clearArchetypes();
        e.destroyLevels();
        poolDelete(e.levelState);
        e.levelState = nullptr;
        poolDelete(timer_);
        e.timer = nullptr;
    }
    // Start-up from the archetypes on: prototypes, then the first level
    // loaded and initialised.
    void start() {
        ObjectFactory::instance().loadArchetypes();
        Engine::instance().startLevels();
    }
    // One level step of a frame: a pending change, then the update.
    void frame() {
        Engine& e = Engine::instance();
        e.takeUpLevelChange();
        e.levelState->current->update();
        e.levelState->current->postUpdate();
    }
    FrameTimer& timer() { return *timer_; }
    Level& current() { return *Engine::instance().currentLevel; }
    Scene& scene(const std::string& name) {
        Scene* s = current().sceneNamed(name);
        if (!s) ADD_FAILURE() << "no scene " << name;
        return *s;
    }

private:
    FrameTimer* timer_;
};

// The entities of a scene with a given archetype name.
inline std::vector<Entity*> entitiesOf(Scene& scene, const std::string& archetype) {
    std::vector<Entity*> out;
    for (Entity& e : scene.entities)
        if (e.info().archetypeName == archetype) out.push_back(&e);
    return out;
}
