// Making a game object while the game runs: set up by its maker, then
// started, or nothing made and one line said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/EntityInfo.h"
#include "level/Spawn.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"

TEST(SpawnTest, TheMakersSetUpComesBeforeTheStartAndARefusedCopyIsGone) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    Scene& alpha = world.scene("Alpha");
    probeLog().clear();
    Entity* probe = spawn("Probe", "Alpha", [](Entity& e) {
        probeLog().push_back("set up at x " + std::to_string(int(e.get<Transform>().trans.x)));
        e.get<Transform>().trans.x = 7;
    });
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"set up at x 0", "init " + probe->info().name}));
    EXPECT_EQ(probe->get<Transform>().trans.x, 7.0f);
    EXPECT_EQ(probe->info().handle.scene, &alpha);

    // A maker that finds the copy unfit for its use refuses it: it never
    // starts and goes with the next flush.
    probeLog().clear();
    const std::size_t before = alpha.entities.size();
    EXPECT_EQ(spawnIf("Probe", "Alpha", [](Entity&) { return false; }), nullptr);
    EXPECT_TRUE(probeLog().empty()) << probeLog().front();
    world.frame();
    EXPECT_EQ(alpha.entities.size(), before);
}

TEST(SpawnTest, AMissingArchetypeOrSceneMakesNothingAndSaysSoOnOneLine) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    Scene& alpha = world.scene("Alpha");
    const std::size_t before = alpha.entities.size();
    bool setUp = false;
    testing::internal::CaptureStdout();
    EXPECT_EQ(spawn("NoSuchSpawnling", "Alpha", [&](Entity&) { setUp = true; }), nullptr);
    // Asked for again (a spawn timer's next turn): nothing more is said.
    EXPECT_EQ(spawn("NoSuchSpawnling", "Alpha"), nullptr);
    EXPECT_EQ(spawn("Crate", "Nowhere", [&](Entity&) { setUp = true; }), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "No archetype \"NoSuchSpawnling\" (Data/Archetypes/NoSuchSpawnling.json is missing or was not read): "
              "nothing made in scene \"Alpha\"\n"
              "No scene \"Nowhere\" in the running level: no \"Crate\" made\n");
    EXPECT_FALSE(setUp);
    EXPECT_EQ(alpha.entities.size(), before);
}
