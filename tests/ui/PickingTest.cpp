// The window's cursor messages: pixels mapped into the game, the cursor's
// picture and what it carries.

#include <gtest/gtest.h>

#include "app/Engine.h"
#include "graphics/Sprite.h"
#include "platform/Platform.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"
#include "ui/UiFixture.h"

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
        Vec3 p = e.pixelToGame(c.x, c.y);
        EXPECT_NEAR(p.x, c.gx, 1e-4) << c.x;
        EXPECT_NEAR(p.y, c.gy, 1e-4) << c.y;
    }
    Entity& held = w.make("Shop", 0, 0, 1, 1);
    Entity& part = childOf(w, held, "Panel", "Part");
    w.mouse->get<MouseBehaviour>().heldEntity = &held;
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

    const std::size_t before = w.scene->entities.size();
    (void)part;
    e.cursorMessage(platform::MessageKind::RButtonDown, 640, 360);
    EXPECT_EQ(w.mouse->get<MouseBehaviour>().heldEntity, nullptr);
    w.world.frame();
    EXPECT_EQ(w.scene->entities.size(), before - 2) << "the held entity and its child went";
    e.screenWidth = 1024;
    e.screenHeight = 768;
}
