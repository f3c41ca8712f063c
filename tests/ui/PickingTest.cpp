// The window's cursor messages: pixels mapped into the game, the cursor's
// picture, and what it carries and drops.

#include <gtest/gtest.h>

#include "app/Engine.h"
#include "graphics/Sprite.h"
#include "platform/Platform.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"
#include "ui/UiFixture.h"

// Drives the engine's cursor messages by hand and checks where the pixel lands in the game, how
// the click state and the mouse's animation change, and what happens to a carried entity. The
// carry is kept as a handle in MouseBehaviour. Moving the mouse takes the held entity along, and a
// right click lets it go. Dropping clears the carry at once, but the entities leave the scene when
// the next world frame runs.
TEST(CursorTest, ThePixelsMapThroughTheHomeViewAndTheCursorCarriesWhatItHolds) {
    UiWorld w;
    Engine& e = Engine::instance();
    e.screenWidth = 1280;
    e.screenHeight = 720;
    struct Case {
        int x, y;
        float gx, gy;
    } cases[] = {{640, 360, 0, 0}, {0, 0, -73.64f, 41.42f}, {1280, 720, 73.64f, -41.42f}, {960, 180, 36.82f, 20.71f}};
    for (const Case& c : cases) {
        // The centre pixel is the origin and y turns over, as pixels count downwards. Pixel 960 is
        // halfway from the centre to the right edge, so x is 73.64 / 2 = 36.82.
        Vec3 p = e.pixelToGame(c.x, c.y);
        EXPECT_NEAR(p.x, c.gx, 1e-4) << c.x;
        EXPECT_NEAR(p.y, c.gy, 1e-4) << c.y;
    }
    Entity& held = w.make("Shop", 0, 0, 1, 1);
    Entity& part = childOf(w, held, "Panel", "Part");
    w.mouse->get<MouseBehaviour>().heldEntity = held.info().handle;
    e.cursorMessage(platform::MessageKind::MouseMove, 960, 180);
    EXPECT_NEAR(held.get<Transform>().trans.x, 36.82f, 1e-4);
    EXPECT_EQ(held.get<Transform>().trans, w.mouse->get<Transform>().trans);

    e.cursorMessage(platform::MessageKind::LButtonDown, 640, 360);
    EXPECT_EQ(w.input->rawDown[vk::LButton], 1);
    EXPECT_EQ(w.input->clickPosition[0], 0.0f);
    EXPECT_EQ(w.mouse->get<Sprite>().currAnimation, "MouseClick");
    e.cursorMessage(platform::MessageKind::LButtonUp, 640, 360);
    EXPECT_EQ(w.input->rawDown[vk::LButton], 0);
    EXPECT_EQ(w.mouse->get<Sprite>().currAnimation, "Mouse");

    // Counted while the shop and its part both exist, so losing the pair gives before - 2.
    const std::size_t before = w.scene->entities.size();
    (void)part;
    e.cursorMessage(platform::MessageKind::RButtonDown, 640, 360);
    EXPECT_EQ(w.mouse->get<MouseBehaviour>().held(), nullptr);
    w.world.frame();
    EXPECT_EQ(w.scene->entities.size(), before - 2) << "the held entity and its child went";
    // The engine is a shared instance, so the 1280 by 720 set above would otherwise carry over
    // into later tests.
    e.screenWidth = 1024;
    e.screenHeight = 768;
}

TEST(CursorTest, ACarryDestroyedUnderTheCursorIsLetGoAndEveryDropTakesTheSubtree) {
    UiWorld w;
    Engine& e = Engine::instance();
    MouseBehaviour& carry = w.mouse->get<MouseBehaviour>();
    Entity& shop = w.make("Shop", 0, 0, 1, 1);
    carry.heldEntity = shop.info().handle;
    w.scene->queueDestroy(shop.info().handle);
    w.world.frame();
    // Made after the shop has gone, so a stale handle that reached whatever entity came next would
    // show up here.
    Entity& next = w.make("Bystander", 5, 5, 1, 1);
    EXPECT_EQ(carry.held(), nullptr);
    e.cursorMessage(platform::MessageKind::MouseMove, 960, 180);
    EXPECT_EQ(next.get<Transform>().trans, (Vec4{5, 5, 0, 0})) << "the newcomer is not dragged along";
    e.cursorMessage(platform::MessageKind::RButtonDown, 960, 180);
    w.world.frame();
    // The one entity is the bystander; the mouse is not counted in this scene.
    EXPECT_EQ(w.scene->entities.size(), 1u) << "a right click with nothing carried queues nothing";

    // The game taking the carry away (a zoom, a scene change) drops the
    // whole subtree, as the right click does.
    Entity& held = w.make("Shop", 0, 0, 1, 1);
    Entity& panel = childOf(w, held, "Panel", "Part");
    childOf(w, panel, "Panel", "Price");
    // Three levels deep, so a drop that took just the direct children would leave the price
    // behind.
    carry.heldEntity = held.info().handle;
    ui::dropCarried();
    EXPECT_EQ(carry.held(), nullptr);
    w.world.frame();
    EXPECT_EQ(w.scene->entities.size(), 1u) << "the carried entity, its child and its grandchild went";
}
