// The chief executive's visit: he comes, the camera looks at him and comes
// back, he leaves and may come again; whatever ends the visit gives the
// camera and the cursor back.

#include <gtest/gtest.h>

#include "core/InputState.h"
#include "game/incidents/CeoBehaviour.h"
#include "game/incidents/EventWorld.h"
#include "game/incidents/Incidents.h"
#include "graphics/GraphicsClass.h"
#include "ui/BoxCollider.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

namespace {
// A renderer without a window and the cursor, for the camera's part.
struct ViewCamera {
    ScratchFolder folder;
    std::unique_ptr<GraphicsClass> graphics;
    ViewCamera() {
        folder.write("Data/Layer/layer.json", R"({"Layer": [{"Layername": "Objects", "Layerorder": 0}]})");
        graphics = std::make_unique<GraphicsClass>();
        Service<GraphicsClass>::install(graphics.get());
    }
    ~ViewCamera() { Service<GraphicsClass>::install(nullptr); }
    // Each frame's camera step, as the draw pass takes it.
    void step() { graphics->stepCameraMove(); }
};

struct Cursor {
    Entity* mouse;
    Cursor() {
        mouse = &createEntity("Fac_Default", true, "mouse").get();
        mouse->add<BoxCollider>();
        mouse->add<MouseBehaviour>();
        ui::setMouse(mouse);
    }
    ~Cursor() { ui::setMouse(nullptr); }
    bool clicks() { return mouse->get<BoxCollider>().isactive_; }
};

void until(EventWorld& w, ViewCamera& cam, const std::function<bool()>& done, int limit = 60 * 60) {
    for (int i = 0; i < limit && !done(); ++i) {
        w.frame();
        cam.step();
    }
}

Entity* visitor(EventWorld& w) {
    const auto v = entitiesOf(w.scene(), "StationMaster");
    return v.empty() ? nullptr : v.front();
}
}  // namespace

TEST(ChiefExecutive, TheVisitTakesTheCameraGivesItBackAndAfterItAnotherVisitCanCome) {
    ViewCamera cam;
    EventWorld w;
    Cursor cursor;
    w.build("FastFoodOP", 0, 0);
    ASSERT_TRUE(incidents::TriggerRandomEvent(4));
    LocalGameController& c = w.controller();
    w.frame();
    ASSERT_TRUE(visitor(w));
    EXPECT_EQ(w.record().effects.size(), 1u);
    const Vec3 home = cam.graphics->camera().position;
    until(w, cam, [&] { return cam.graphics->cameraMoving(); });
    EXPECT_FALSE(cursor.clicks());
    until(w, cam, [&] { return !cam.graphics->cameraMoving() && cursor.clicks(); });
    EXPECT_EQ(cam.graphics->camera().position.z, home.z);
    until(w, cam, [&] { return c.visitDone; });
    EXPECT_TRUE(c.eventFree[4]);
    EXPECT_TRUE(w.record().effects.empty());
    w.frame();
    EXPECT_FALSE(visitor(w));
    // A second visit is not blocked by the first.
    ASSERT_TRUE(incidents::TriggerRandomEvent(4));
    w.frame();
    EXPECT_TRUE(visitor(w));
}

TEST(ChiefExecutive, AVisitToAStationOutOfViewLeavesTheCameraAndTheCursorAlone) {
    ViewCamera cam;
    EventWorld w;
    Cursor cursor;
    w.build("FastFoodOP", 0, 0);
    w.scene().visible = false;  // the player looks at another station
    ASSERT_TRUE(incidents::TriggerRandomEvent(4));
    LocalGameController& c = w.controller();
    const Vec3 home = cam.graphics->camera().position;
    bool moved = false, blocked = false;
    for (int i = 0; i < 60 * 60 && !c.visitDone; ++i) {
        w.frame();
        cam.step();
        moved = moved || cam.graphics->cameraMoving();
        blocked = blocked || !cursor.clicks();
    }
    EXPECT_TRUE(c.visitDone) << "the visit runs its course unseen";
    EXPECT_FALSE(moved);
    EXPECT_FALSE(blocked);
    EXPECT_EQ(cam.graphics->camera().position.z, home.z);
}

TEST(ChiefExecutive, AVisitCutShortByMidnightOrByTheVisitorsEntityGoingGivesTheCameraBack) {
    for (bool midnight : {true, false}) {
        SCOPED_TRACE(midnight ? "midnight" : "entity gone");
        ViewCamera cam;
        EventWorld w;
        Cursor cursor;
        ASSERT_TRUE(incidents::TriggerRandomEvent(4));
        until(w, cam, [&] { return cam.graphics->cameraMoving(); });
        ASSERT_FALSE(cursor.clicks());
        for (int i = 0; i < 10; ++i) cam.step();
        ASSERT_NE(cam.graphics->camera().position.z, cam.graphics->homePosition().z);
        if (midnight) {
            w.controller().endOfDay();
            EXPECT_TRUE(w.controller().eventFree[4]);
        } else {
            // As a level change takes every entity of its scenes.
            Entity* v = visitor(w);
            ASSERT_TRUE(v);
            w.scene().queueDestroy(v->info().handle);
        }
        w.frame();
        EXPECT_FALSE(visitor(w));
        EXPECT_TRUE(cursor.clicks());
        EXPECT_EQ(cam.graphics->camera().position.z, cam.graphics->homePosition().z);
    }
}

TEST(ChiefExecutive, HisLookPutsACarriedShopBackAndAClickCutsItShort) {
    ViewCamera cam;
    EventWorld w;
    Cursor cursor;
    InputState input;
    Service<InputState>::install(&input);
    // A shop on the pointer as the visit begins.
    Entity& carried = createEntity("Fac_Default", true, "carried").get();
    cursor.mouse->get<MouseBehaviour>().heldEntity = carried.info().handle;
    ASSERT_TRUE(incidents::TriggerRandomEvent(4));
    until(w, cam, [&] { return cam.graphics->cameraMoving(); });
    EXPECT_EQ(cursor.mouse->get<MouseBehaviour>().held(), nullptr) << "the carried shop was put back";
    until(w, cam, [&] { return !cam.graphics->cameraMoving(); });
    ASSERT_NE(cam.graphics->camera().position.z, cam.graphics->homePosition().z);
    // One click while he is looked at: the camera starts back on that frame.
    input.keyState[vk::LButton] = KeyPressed;
    w.frame();
    input.keyState[vk::LButton] = KeyUp;
    EXPECT_TRUE(cam.graphics->cameraMoving()) << "the click sent the camera back";
    EXPECT_FALSE(input.clickWaiting()) << "and was the visit's";
    Service<InputState>::install(nullptr);
}
