#include <gtest/gtest.h>

#include "ecs/Entity.h"
#include "game/TheGame.h"

// Two games in one run: the second starts from nothing of the first, and
// between them the menus' own table keeps nothing of either.
TEST(TheGameTest, ASecondGameStartsFromNothingOfTheFirst) {
    const StationKey key{"L1", "S1"};
    Entity outsideAnyGame;  // in no scene: its records go by empty names
    RecordRef ref;

    thegame::makeState();
    ASSERT_NE(thegame::current(), nullptr);
    ref.lookup(outsideAnyGame).happiness = 0.75f;
    stationTable().lookup(key).happiness = 0.25f;
    emoteLimits(key).shown[1] = 7;
    festivals::decorations().entities.push_back(EntityHandle());
    tutorial().entities.push_back(EntityHandle());
    thegame::dropState();

    EXPECT_EQ(thegame::current(), nullptr);
    EXPECT_EQ(stationTable().find(key), nullptr);
    EXPECT_EQ(emoteLimits(key).shown[1], 0);
    EXPECT_TRUE(festivals::decorations().entities.empty());
    EXPECT_TRUE(tutorial().entities.empty());

    thegame::makeState();
    // A record address kept from the first game's table is never taken for
    // one of the second's.
    EXPECT_EQ(ref.find(outsideAnyGame), nullptr);
    EXPECT_TRUE(stationTable().records().empty());
    EXPECT_EQ(emoteLimits(key).shown[1], 0);
    EXPECT_TRUE(festivals::decorations().entities.empty());
    EXPECT_TRUE(tutorial().entities.empty());
    thegame::dropState();
}
