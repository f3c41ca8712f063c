#include <gtest/gtest.h>

#include "ecs/Transform.h"
#include "support/GameWorld.h"

TEST(TransformTest, MoveToStopsExactlyOnTheTarget) {
    LevelWorld world("LX");
    world.timer().gameFrameTime = 0.5;
    Entity e;
    Transform& t = e.add<Transform>();
    t.trans = {1, 1, 0, 0};
    t.speed = 10;
    t.moveTo(4, 1, 0, 0);  // 3 units ahead, 5 units of travel in the step
    t.update();
    EXPECT_EQ(t.trans, (Vec4{4, 1, 0, 0}));
    EXPECT_FALSE(t.moving);
    EXPECT_EQ(t.vel, (Vec4{}));

    // Already there: no direction, and the first update arrives.
    t.moveTo(4, 1, 0, 0);
    EXPECT_EQ(t.vel, (Vec4{}));
    t.update();
    EXPECT_FALSE(t.moving);

    // Part of the way in one step, along the unit direction.
    t.speed = 2;
    t.moveTo(4, 1 + 30, 0, 0);
    t.update();
    EXPECT_FLOAT_EQ(t.trans.y, 2.0f);
    EXPECT_TRUE(t.moving);

    // Paused: the game frame time is 0 and nothing moves.
    world.timer().gameFrameTime = 0;
    t.update();
    EXPECT_FLOAT_EQ(t.trans.y, 2.0f);
}

TEST(TransformTest, PushAddsAVelocity) {
    Entity e;
    Transform& t = e.add<Transform>();
    t.speed = 3;
    t.vel = {1, 0, 0, 0.5f};
    t.push(0, 4, 0, 0.25f);
    EXPECT_FLOAT_EQ(t.speed, 5.0f);
    EXPECT_FLOAT_EQ(t.vel.x, 0.6f);
    EXPECT_FLOAT_EQ(t.vel.y, 0.8f);
    EXPECT_FLOAT_EQ(t.vel.w, 0.75f);
    t.push(-3, -4, 0, 0);
    EXPECT_EQ(t.speed, 0.0f);
    EXPECT_EQ(t.vel, (Vec4{}));
}
