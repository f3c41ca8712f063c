#pragma once
// What the entity, level and script tests stand on: a scratch game folder
// holding a copy of a fixture's Data/, and the engine's level machinery
// (default level, first level, level state, frame timer) without a window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Engine.h"
#include "core/FrameTimer.h"
#include "core/PageHeaderList.h"
#include "core/Service.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "support/Files.h"
#include "support/FixtureComponents.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

// The engine's levels for one test: the default level with "Scene_Default"
// and "Fac_Default", and a first level named `firstLevel`, not yet loaded.
class LevelWorld {
public:
    explicit LevelWorld(const std::string& firstLevel) {
        registerFixtureComponents();
        timer_ = poolNew<FrameTimer>();
        Service<FrameTimer>::install(timer_);
        Levels::instance().create(firstLevel);
    }
    ~LevelWorld() {
        Levels& levels = Levels::instance();
        ObjectFactory::instance().clearArchetypes();
        levels.destroy();
        poolDelete(levels.levelState);
        levels.levelState = nullptr;
        poolDelete(timer_);
        Service<FrameTimer>::install(nullptr);
    }
    // Start-up from the archetypes on: prototypes, then the first level
    // loaded and initialised.
    void start() {
        ObjectFactory::instance().loadArchetypes();
        Levels::instance().start();
    }
    // One level step of a frame: a pending change, then the update.
    void frame() {
        Engine::instance().takeUpLevelChange();
        Levels& levels = Levels::instance();
        levels.levelState->current->update();
        levels.levelState->current->postUpdate();
    }
    FrameTimer& timer() { return *timer_; }
    Level& current() { return *Levels::instance().currentLevel; }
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
