// The button actions, each on a button in a tree of its own, and the zoom.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Levels.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"
#include "ui/Menus.h"
#include "ui/Picking.h"
#include "ui/UiFixture.h"

namespace {
// Calls button actions directly, without a cursor or click, and checks what they leave behind. The
// table test gives each action a fresh world with a button two levels below a top entity, runs a
// setup step, calls the action and lets the case inspect the result. The camera tests also need a
// renderer and move the camera by calling stepCameraMove themselves. Arrival and return are
// compared exactly, since a flight has to end on its target and not merely near it.
bool sameSpot(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

TEST(ButtonActionTest, EachActionHasItsEffect) {
    struct Tree {
        // CloseStationInfo acts on top, ChangeSpriteInfo on the button's direct parent.
        Entity *top, *parent, *button;
    };
    struct Case {
        const char* type;
        const char* data;
        std::function<void(UiWorld&, Tree&)> before;
        std::function<void(UiWorld&, Tree&)> after;
    };
    const Case cases[] = {
        {"CloseStationInfo", "",
         [](UiWorld&, Tree& t) {
             DisplayComponent& d = t.top->add<DisplayComponent>();
             d.displaystatus_ = true;
         },
         [](UiWorld&, Tree& t) { EXPECT_FALSE(t.top->get<DisplayComponent>().displaystatus_) << "closed"; }},
        {"ChangeLevel", "LX", [](UiWorld& w, Tree&) { w.world.timer().gameSpeed = 4; },
         [](UiWorld& w, Tree&) {
             EXPECT_EQ(w.world.timer().gameSpeed, 1.0) << "the next level starts at speed 1";
             const LevelState& state = *Levels::instance().levelState;
             // A failed ASSERT returns from this lambda, so a null next is not dereferenced below.
             ASSERT_TRUE(state.changePending && state.next);
             EXPECT_EQ(state.next->name(), "LX");
         }},
        {"ChangeLevel", "Quit", [](UiWorld&, Tree&) {},
         [](UiWorld&, Tree&) {
             EXPECT_EQ(Levels::instance().levelState->state, LevelState::Quit);
             EXPECT_FALSE(Levels::instance().levelState->changePending);
         }},
        {"Resume", "", [](UiWorld&, Tree&) { ui::pauseLevel(); },
         [](UiWorld& w, Tree&) { EXPECT_FALSE(w.world.current().paused()); }},
        {"ChangeSpriteInfo", "Open", [](UiWorld&, Tree&) {},
         [](UiWorld&, Tree& t) { EXPECT_EQ(t.parent->get<Sprite>().currAnimation, "Open"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.data);
        UiWorld w;
        Tree t;
        t.top = &w.make("Top", 0, 0, 4, 4);
        t.parent = &childOf(w, *t.top, "DisplayComponent", "Parent");
        t.button = &childOf(w, *t.parent, "Panel", "Button");
        Button& b = t.button->add<Button>();
        b.setAction(c.type, c.data);
        c.before(w, t);
        // Calling an empty std::function would throw, so a type that found no action stops the
        // test here.
        ASSERT_TRUE(b.action);
        b.action(b);
        c.after(w, t);
    }
}

TEST(ButtonActionTest, ZoomInFliesToItsButtonUntilTheLevelIsLeft) {
    Renderer r;
    UiWorld w;
    GraphicsClass& g = *r.graphics;
    const Vec3 home = g.camera().position;
    Button& zoom = w.make("Zoom", 30, 40, 2, 2).add<Button>();
    zoom.setAction("ZoomIn", "");
    zoom.action(zoom);
    EXPECT_TRUE(g.cameraMoving());
    EXPECT_TRUE(g.transitionHeld()) << "the button waits for the camera";
    g.stepCameraMove();
    const Vec3 first = g.camera().position;
    // Towards (30, 40, -30) from (0, 0, -100): a direction of (3, 4, 7) / sqrt(74).
    const float unit = 2.0f / std::sqrt(74.0f);
    EXPECT_NEAR(first.x, 3 * unit, 1e-5);
    EXPECT_NEAR(first.y, 4 * unit, 1e-5);
    EXPECT_NEAR(first.z, -100 + 7 * unit, 1e-5);
    // The way is 10 * sqrt(74), about 86.02 units, so it takes 44 steps of 2, the last one cut
    // short. The bound of 100 keeps a camera that never stops from hanging the test.
    for (int i = 0; i < 100 && g.cameraMoving(); ++i) g.stepCameraMove();
    EXPECT_TRUE(sameSpot(g.camera().position, {30, 40, -30}));
    EXPECT_TRUE(g.zoomedIn());

    Levels::instance().changeLevel("LX");
    w.world.frame();
    EXPECT_TRUE(sameSpot(g.camera().position, home));
    EXPECT_FALSE(g.zoomedIn());
    EXPECT_FALSE(g.cameraMoving());
    EXPECT_FALSE(g.transitionHeld());
}

TEST(ButtonActionTest, AButtonWaitingForTheCameraActsOnArrivalOnlyIfItStillMay) {
    // Enabled, switched off while the camera flies, or held back by the gate.
    struct Case {
        bool enabled, gateOpen;
        int fired;
    };
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        Renderer r;
        UiWorld w;
        GraphicsClass& g = *r.graphics;
        Button& b = w.make("Waits", 30, 40, 2, 2).add<Button>();
        int fired = 0;
        b.buttontype_ = "Waits";
        b.action = [&fired](Button&) { ++fired; };
        // Called directly and not through setAction, so b.action stays the counter that arrival
        // may fire.
        actions::zoomIn(b);
        ASSERT_TRUE(g.transitionHeld());
        // Changed only after the flight has begun, so the button's state on arrival decides.
        b.enabled = c.enabled;
        // A static can be read by the gate's lambda without a capture. It is initialised only
        // once, hence the assignment for each case.
        static bool gateOpen = true;
        gateOpen = c.gateOpen;
        ui::clickGate() = [](const Button&) { return gateOpen; };
        for (int i = 0; i < 200 && g.cameraMoving(); ++i) g.stepCameraMove();
        ui::afterDraw();
        ui::clickGate() = nullptr;
        EXPECT_EQ(fired, c.fired) << c.enabled << c.gateOpen;
        // The hold ends even when the button was refused.
        EXPECT_FALSE(g.transitionHeld());
    }
}
