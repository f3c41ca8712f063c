#include <gtest/gtest.h>

#include <algorithm>

#include "ecs/EntityInfo.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/LiveComponents.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"

namespace {
std::vector<std::string> sceneNames(const Level& level) {
    std::vector<std::string> out;
    for (const Scene& s : level.scenes()) out.push_back(s.name);
    return out;
}

// Compares whole lines, so a probe whose name ends in 1 is not counted for one that ends in 12.
int countOf(const std::string& line) { return int(std::count(probeLog().begin(), probeLog().end(), line)); }

// Names carry the entity's id, so tests look them up at run time and do not spell them out. at(0)
// throws if the scene has no such entity, which fails the test at once.
std::string nameOf(Scene& scene, const std::string& archetype) {
    return entitiesOf(scene, archetype).at(0)->info().name;
}
}  // namespace

TEST(LevelTest, ScenesComeFromTheLevelsFilesAndTheirSettings) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    Level& lx = world.current();
    // One scene per file, in listing order; a file that names another scene
    // (Gamma names Alpha) puts its entities there and leaves its own empty.
    EXPECT_EQ(sceneNames(lx), (std::vector<std::string>{"Alpha", "Beta", "Broken", "Gamma", "PScene"}));
    EXPECT_EQ(world.scene("Alpha").entities.size(), 5u);
    EXPECT_EQ(world.scene("Gamma").entities.size(), 0u);
    EXPECT_EQ(world.scene("Broken").entities.size(), 0u) << "an unparsable file gives nothing";
    EXPECT_TRUE(world.scene("Alpha").active);
    EXPECT_FALSE(world.scene("Alpha").visible);
    EXPECT_FALSE(world.scene("Beta").active) << "no \"isactive\": a new scene stays inactive";
    EXPECT_TRUE(world.scene("Beta").visible);
}

TEST(LevelTest, ALevelsFilesMustBeginWithItsNameAndAnUnderscore) {
    ScratchFolder folder("levels");
    struct Case {
        const char* level;
        std::vector<std::string> scenes;
    };
    // The underscore must follow the name directly: "LM" does not take the files of "LM2", "L"
    // begins many file names but matches none, and "LX_Alpha" fails because its file goes on with
    // a dot.
    const Case cases[] = {{"LM", {"Menu"}}, {"LM2", {"Menu", "UIScene"}}, {"L", {}}, {"LX_Alpha", {}}};
    for (const Case& c : cases) {
        LevelWorld world(c.level);
        world.start();
        // Read through levelState because a level without scenes, such as "L" here, becomes
        // current there but does not become Levels::currentLevel.
        EXPECT_EQ(sceneNames(*Levels::instance().levelState->current), c.scenes) << c.level;
    }
}

TEST(LevelTest, InitSkipsChildrenAndUpdateRunsActiveScenesInOrder) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    // The prototypes are loaded and the log emptied first, so whatever that loading logs cannot
    // stand before the lines start() adds.
    ObjectFactory::instance().loadArchetypes();
    probeLog().clear();
    Levels::instance().start();
    Scene& alpha = world.scene("Alpha");
    const std::string inAlpha = nameOf(alpha, "Probe");
    const std::string inBeta = nameOf(world.scene("Beta"), "Probe");
    const std::string inPause = nameOf(world.scene("PScene"), "Probe");
    // The first level's scenes in order, then the prototypes of the default level.
    ASSERT_GE(probeLog().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(probeLog().begin(), probeLog().begin() + 3),
              (std::vector<std::string>{"init " + inAlpha, "init " + inBeta, "init " + inPause}));

    // A child receives no init from its scene.
    Entity& parent = *entitiesOf(alpha, "Crate")[0];
    Entity& child = *ObjectFactory::instance().instantiate("Probe", "Alpha", false);
    // The child was made in Alpha, so it stays in the scene's own list and now also hangs from the
    // crate. Without the skip it would be initialised twice, once through the crate and once in
    // its own turn.
    attachChild(parent, child, "Panel");
    probeLog().clear();
    alpha.init();
    // The child is reached once, through its parent (the scene's first entity).
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"init " + child.info().name, "init " + inAlpha}));

    probeLog().clear();
    world.frame();
    // Updates do not follow the parent: the child was added to the scene last, so it comes after
    // Alpha's probe here, although it came first for init.
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"update " + inAlpha, "update " + child.info().name}))
        << "Beta and PScene are inactive; the list order is the update order";
}

TEST(LevelTest, WhilePausedOnlyAnActivePauseSceneUpdates) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    Levels& levels = Levels::instance();
    const std::string inPause = nameOf(world.scene("PScene"), "Probe");

    // Pausing switches the pause scene on by itself; the test never sets that flag to true.
    levels.setPaused(true);
    EXPECT_TRUE(world.scene("PScene").active);
    probeLog().clear();
    world.frame();
    EXPECT_EQ(probeLog(), std::vector<std::string>{"update " + inPause});

    // Only the scene is switched off; the level stays paused, so Alpha must not start updating
    // again.
    world.scene("PScene").active = false;
    probeLog().clear();
    world.frame();
    EXPECT_TRUE(probeLog().empty()) << "paused without an active pause scene: nothing updates";

    levels.setPaused(false);
    // The scene was already off by hand, so this also shows that resuming sets the flag to false
    // and does not flip it.
    EXPECT_FALSE(world.scene("PScene").active);
    EXPECT_FALSE(world.current().paused());
    probeLog().clear();
    world.frame();
    EXPECT_EQ(countOf("update " + nameOf(world.scene("Alpha"), "Probe")), 1);
}

TEST(LevelTest, ALevelChangeWaitsForTheNextFrameAndTheOldLevelGoesAtTheFirstSceneLoad) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    Levels& levels = Levels::instance();
    // Kept for comparing addresses only. The frame that changes the level destroys this object, so
    // it must not be dereferenced after that.
    Level* lx = levels.currentLevel;
    // Taken now because the entity is gone when the log is checked. Beta is inactive, so its probe
    // also shows that exit reaches scenes that never update.
    const std::string oldProbe = nameOf(world.scene("Beta"), "Probe");
    LevelHooks& hooks = *findLevelHooks("LM");
    // The hooks belong to the game's table and live longer than this test, while the lambdas below
    // refer to the local `calls`. The saved copy goes back on the last line so that a later load
    // of LM does not call into a dead vector.
    LevelHooks saved = hooks;
    std::vector<std::string> calls;
    hooks.onLoad = [&](Level& l) {
        // The new level has no scenes yet, and the previous one is still current.
        calls.push_back("load " + l.name() + " current " + Levels::instance().currentLevel->name() + " scenes " +
                        std::to_string(l.scenes().size()));
    };
    hooks.onInit = [&](Level& l) { calls.push_back("init " + l.name()); };
    hooks.onFree = [&](Level& l) { calls.push_back("free " + l.name()); };
    hooks.onUnload = [&](Level& l) { calls.push_back("unload " + l.name()); };

    levels.changeLevel("LY");
    levels.changeLevel("LM");  // the second request replaces the first
    // changeLevel only records the request; both current pointers stay put until a frame runs.
    EXPECT_EQ(levels.currentLevel, lx);
    EXPECT_EQ(levels.levelState->current, lx);
    probeLog().clear();
    world.frame();
    ASSERT_EQ(levels.currentLevel->name(), "LM");
    EXPECT_EQ(levels.levelState->current, levels.currentLevel);
    EXPECT_EQ(levels.pendingLevel, nullptr);
    // No "free" or "unload" appears because these hooks are LM's and the level going out is LX.
    EXPECT_EQ(calls, (std::vector<std::string>{"load LM current LX scenes 0", "init LM"}));
    // The old level's entities were exited when it was destroyed, before
    // the new level's entities were initialised.
    EXPECT_EQ(countOf("exit " + oldProbe), 1);
    // Positions in the log are compared, so the smaller one happened earlier.
    EXPECT_LT(std::find(probeLog().begin(), probeLog().end(), "exit " + oldProbe) - probeLog().begin(),
              std::find(probeLog().begin(), probeLog().end(), "init " + nameOf(world.scene("Menu"), "Probe")) -
                  probeLog().begin());

    // A restart with the level's own name loads its files and hooks again.
    calls.clear();
    levels.changeLevel("LM");
    world.frame();
    // Now LM is also the level going out, so its free and unload come first. The old LM is still
    // current while the new one, with no scenes yet, gets its load call.
    EXPECT_EQ(calls, (std::vector<std::string>{"free LM", "unload LM", "load LM current LM scenes 0", "init LM"}));
    EXPECT_EQ(sceneNames(*levels.currentLevel), std::vector<std::string>{"Menu"});
    hooks = saved;
}

TEST(LevelTest, ALevelWithoutSceneFilesLeavesThePreviousLevelCurrent) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    Levels& levels = Levels::instance();
    Level* lx = levels.currentLevel;
    levels.changeLevel("Nowhere");
    world.frame();
    // The two pointers part here: levelState moves to the new level when the change is made, while
    // currentLevel waits for a scene to load, which never happens for "Nowhere".
    EXPECT_EQ(levels.levelState->current->name(), "Nowhere");
    EXPECT_EQ(levels.currentLevel, lx) << "no scene loaded, so nothing replaced it";
    // Another change then takes over; the scene-less level is not leaked or reused.
    levels.changeLevel("LM");
    world.frame();
    EXPECT_EQ(levels.currentLevel->name(), "LM");
    EXPECT_EQ(levels.levelState->current, levels.currentLevel);
}

// The bomb's exit queues the probe while the flush runs. Whatever was queued,
// the flush destroys only what somebody queued: a newcomer made after it (the
// pool gives it the memory of the last entity freed) lives on.
TEST(LevelTest, TheDestroyQueueIgnoresDuplicatesAndNeverOutlivesWhatItDestroyed) {
    // Each row gives the requests, the queue length after them, and the state after one frame. In
    // the first row the two Bomb requests make one entry; the flush destroys the bomb, whose exit
    // queues the probe, so one entity and one entry are left and the probe goes a frame later. In
    // the other two rows the probe is already queued, so it exits once in the first frame and
    // nothing remains.
    struct Case {
        const char* what;
        std::vector<std::string> queued;  // archetypes, in order
        std::size_t queuedSize;
        int probeExitsFirstFrame;
        std::size_t leftInScene, leftInQueue;
    } cases[] = {
        {"a second request is ignored; the exit's request waits", {"Bomb", "Bomb"}, 1, 0, 1, 1},
        {"the exit queues one that went before it", {"Probe", "Bomb"}, 2, 1, 0, 0},
        {"the exit queues one that goes after it in the same flush", {"Bomb", "Probe"}, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ScratchFolder folder("levels");
        LevelWorld world("LY");
        world.start();
        Scene& main = world.scene("Main");
        ASSERT_EQ(sceneNames(world.current()), (std::vector<std::string>{"Main", "Stray", "Typed"}))
            << "files naming a scene the level lacks give nothing";
        ASSERT_EQ(main.entities.size(), 2u);
        const std::string probe = nameOf(main, "Probe");
        // Queuing leaves the entity in the scene until the flush, so the second "Bomb" finds the
        // same entity and really asks twice.
        for (const std::string& archetype : c.queued) main.queueDestroy(entitiesOf(main, archetype)[0]->info().handle);
        EXPECT_EQ(main.destroyQueue.size(), c.queuedSize) << c.what;

        probeLog().clear();
        world.frame();
        EXPECT_EQ(countOf("exit " + probe), c.probeExitsFirstFrame) << c.what;
        EXPECT_EQ(main.entities.size(), c.leftInScene) << c.what;
        EXPECT_EQ(main.destroyQueue.size(), c.leftInQueue) << c.what;

        // Made once the bomb is gone, so it may sit at the address of a destroyed entity. A stale
        // entry matched by address alone would take it in one of the next two frames.
        const EntityHandle newcomer = createEntityIn(main, "newcomer");
        world.frame();
        world.frame();
        // Counts from before the first frame: in the first row the probe's exit falls in the
        // second frame, in the others in the first, and the total must be one either way.
        EXPECT_EQ(countOf("exit " + probe), 1) << c.what;
        EXPECT_TRUE(alive(newcomer)) << c.what << ": nobody queued the newcomer";
        ASSERT_EQ(main.entities.size(), 1u) << c.what;
        EXPECT_EQ(&main.entities.front(), newcomer.entity) << c.what;
        EXPECT_TRUE(main.destroyQueue.empty()) << c.what;
    }
}

// A request is kept once per queue, whichever queues hold it, and a request
// for an entity that is gone already is no request at all.
TEST(LevelTest, EachQueueHoldsAnEntityOnceAndAGoneOneNever) {
    Level level("LQ");
    Level other("LQOther");
    Scene& a = level.addScene("A");
    Scene& b = level.addScene("B");
    Scene& elsewhere = other.addScene("C");
    const EntityHandle twice = createEntityIn(a, "twice");
    const EntityHandle crossed = createEntityIn(a, "crossed");
    const EntityHandle stays = createEntityIn(a, "stays");

    for (int round = 0; round < 2; ++round) {
        a.queueDestroy(twice);
        b.queueDestroy(twice);
        // Queued first in a level that is not flushed here, then in its own scene.
        elsewhere.queueDestroy(crossed);
        a.queueDestroy(crossed);
    }
    EXPECT_EQ(a.destroyQueue.size(), 2u);
    EXPECT_EQ(b.destroyQueue.size(), 1u);
    EXPECT_EQ(elsewhere.destroyQueue.size(), 1u);
    EXPECT_TRUE(a.leaving(twice.id) && b.leaving(twice.id));
    EXPECT_TRUE(a.leaving(crossed.id) && elsewhere.leaving(crossed.id));
    EXPECT_FALSE(b.leaving(crossed.id));
    EXPECT_FALSE(a.leaving(stays.id));

    level.flushDestroyed();
    EXPECT_FALSE(alive(twice));
    EXPECT_FALSE(alive(crossed));
    EXPECT_TRUE(alive(stays));
    ASSERT_EQ(a.entities.size(), 1u);
    EXPECT_TRUE(a.destroyQueue.empty() && b.destroyQueue.empty());
    EXPECT_FALSE(a.leaving(twice.id));

    // The other level's request outlived its entity: its flush passes it by.
    other.flushDestroyed();
    EXPECT_TRUE(elsewhere.destroyQueue.empty());
    a.queueDestroy(twice);
    EXPECT_TRUE(a.destroyQueue.empty()) << "a request for an entity that is gone";

    // After its flush the queue takes new requests as before.
    a.queueDestroy(stays);
    EXPECT_TRUE(a.leaving(stays.id));
    level.flushDestroyed();
    EXPECT_FALSE(alive(stays));
    EXPECT_TRUE(a.entities.empty());
}

TEST(LevelTest, CreatedEntitiesKnowTheirPlace) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    EntityHandle h = createEntity("Beta", false, "made");
    EXPECT_EQ(h.scene, &world.scene("Beta"));
    EXPECT_EQ(h.level, &world.current());
    // The handle reaches the entity both by position and by pointer, and the two must agree.
    EXPECT_EQ(&*h.position, h.entity);
    EXPECT_EQ(h.entity->info().name, "made");
    EXPECT_EQ(h.entity->info().handle.id, h.id);
    // The true argument picks the default level, where the prototypes live, instead of the current
    // one.
    EntityHandle p = createEntity("Fac_Default", true, "");
    EXPECT_EQ(p.level, Levels::instance().defaultLevel);
    testing::internal::CaptureStdout();
    EXPECT_EQ(world.current().findScene("Nope"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Scene not found\n");
}

TEST(LevelTest, LiveComponentsAreThoseOfTheGameNeverThePrototypes) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    // The "Station" prototype sits in "Fac_Default"; LX_Alpha makes one.
    Entity& inDefault = createEntity("Scene_Default", true, "parked").get();
    // Not live, because its scene belongs to the default level; the next one is not live because
    // it is in no scene at all.
    inDefault.add<FixtureStation>();
    Entity nowhere;
    nowhere.add<FixtureStation>();
    Entity& made = *ObjectFactory::instance().instantiate("Station", "Beta", false);
    std::vector<Entity*> seen;
    forEachLive<FixtureStation>([&](FixtureStation& s) { seen.push_back(&s.owner()); });
    // Beta is inactive and its station still counts: what matters is being in the current level,
    // not being updated.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], entitiesOf(world.scene("Alpha"), "Station").at(0));
    EXPECT_EQ(seen[1], &made);
    // The five are the prototype, the parked one, the one in no scene, Alpha's and the one made in
    // Beta.
    EXPECT_GE(ComponentStore<FixtureStation>::items().size(), 5u) << "the store holds them all";
}
