/*
 * Makes entities from archetypes in a scene of the running level. spawn wraps its set-up in one
 * that returns true and hands over to spawnIf, which checks the archetype, then the scene, and
 * only then instantiates, runs the set-up and initialises the components.
 */
#include "level/Spawn.h"

#include <set>

#include "core/Console.h"
#include "ecs/EntityInfo.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"

Entity* spawnIf(const std::string& archetype, const std::string& scene, const std::function<bool(Entity&)>& setUp) {
    ObjectFactory& factory = ObjectFactory::instance();
    if (!factory.archetypes.count(archetype)) {
        // Asked for on every spawn timer: said once, not every few seconds.
        static std::set<std::string> said;
        if (said.insert(archetype).second)
            console::line("No archetype \"", archetype, "\" (", ObjectFactory::kArchetypeDir, archetype,
                          ".json is missing or was not read): nothing made in scene \"", scene, "\"");
        return nullptr;
    }
    Level* level = Levels::instance().currentLevel;
    // Both lookups come before instantiate, whose result is used unchecked below. Unlike a missing
    // archetype, a missing scene is reported on every call.
    if (!level || !level->sceneNamed(scene)) {
        console::line("No scene \"", scene, "\" in the running level: no \"", archetype, "\" made");
        return nullptr;
    }
    Entity* e = factory.instantiate(archetype, scene, false);
    if (setUp && !setUp(*e)) {
        const EntityHandle& h = e->info().handle;
        h.scene->queueDestroy(h);
        return nullptr;
    }
    e->initComponents();
    return e;
}

Entity* spawn(const std::string& archetype, const std::string& scene, const std::function<void(Entity&)>& setUp) {
    // With a set-up that cannot refuse, null from here means a missing archetype or scene.
    return spawnIf(archetype, scene, [&](Entity& e) {
        if (setUp) setUp(e);
        return true;
    });
}
