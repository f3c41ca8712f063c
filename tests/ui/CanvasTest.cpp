// Canvases lay out their rows, panels read their children, displays open and
// close, and the subtree operations reach the groups and layers they should.

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/JsonRead.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/ObjectFactory.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/UiFixture.h"

// The first centre is the low end plus margin plus half a cell, the last one the high end less the
// same, and the rest are spaced evenly between. With three cells on -10 to 10 that is -9 and 9
// with a step of 18 / 2 = 9; with margins 2 and 1 the two cells sit at -7 and 8. A single cell has
// no gaps to divide by and takes the start.
TEST(CanvasTest, RowsSpreadBetweenTheMarginsAndOneChildSitsAtTheStart) {
    struct Case {
        float low, high, lowMargin, highMargin, half;
        int n;
        std::vector<float> at;
    } cases[] = {
        {-10, 10, 0, 0, 1, 3, {-9, 0, 9}},
        {-10, 10, 2, 1, 1, 2, {-7, 8}},
        {-10, 10, 0, 0, 1, 1, {-9}},
        {-10, 10, 0, 0, 1, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowPositions(c.low, c.high, c.lowMargin, c.highMargin, c.half, c.n), c.at) << c.n;
}

// Type 1 lays its cells along x and type 0 along y. The canvas at (10, 5) reaches 10 and 4 to each
// side, so it spans 0 to 20 and 1 to 9; cells of half size 1 then stand at 1, 10, 19 or at 2, 5,
// 8, with the other coordinate that of the canvas.
TEST(CanvasTest, TheRowStaysInsideTheCanvasWhereverItStands) {
    for (int type : {1, 0}) {
        UiWorld w;
        Entity& canvasEntity = w.make("Row", 10, 5, 10, 4);
        Canvas& canvas = canvasEntity.add<Canvas>();
        canvas.canvastype = type;
        canvas.objsca_ = {1, 1, 0, 0};
        // The cells are attached before the canvas is initialised, as the layout is worked out for
        // the children it has by then.
        for (int i = 0; i < 3; ++i) childOf(w, canvasEntity, "Canvas", "Cell").add<Button>();
        canvasEntity.initComponents();
        std::vector<Vec4> at;
        for (ChildComponent* c : *canvasEntity.get<ParentComponent>().getChildren("Canvas"))
            at.push_back(c->owner().get<Transform>().trans);
        if (type == 1)
            EXPECT_EQ(at, (std::vector<Vec4>{{1, 5, 0, 0}, {10, 5, 0, 0}, {19, 5, 0, 0}}));
        else
            EXPECT_EQ(at, (std::vector<Vec4>{{10, 2, 0, 0}, {10, 5, 0, 0}, {10, 8, 0, 0}}));
        // The buttons of a row take the row's scale as their base.
        Entity& first = canvasEntity.get<ParentComponent>().getChildren("Canvas")->front()->owner();
        EXPECT_EQ(first.get<Button>().baseScale, (Vec4{1, 1, 0, 0}));
    }
}

// Each key of the list makes one child: its first entry names the archetype and the following ones
// add components. A second read must replace the two children, not add two more.
TEST(CanvasTest, ReadingAGroupAgainReplacesItsChildren) {
    UiWorld w;
    Entity& panel = w.make("Holder", 0, 0, 4, 4);
    Json::Value v;
    ASSERT_TRUE(json::parseText(R"({"namelist_": {"0": [{"archetypename": "Unknown"}],
        "1": [{"archetypename": "Other"}, {"componentname": "Button", "buttontype_": "Resume"}]}})",
                                v));
    panel.add<Panel>().read(v);
    ParentComponent::Group* group = panel.get<ParentComponent>().getChildren("Panel");
    // Stops the test before the group is indexed below if it came out short.
    ASSERT_EQ(group->size(), 2u);
    EXPECT_EQ((*group)[0]->owner().info().archetypeName, "Unknown");
    EXPECT_TRUE((*group)[1]->owner().has<Button>());
    panel.get<Panel>().read(v);
    // Destruction is queued rather than immediate, so a frame has to pass before the scene's
    // entities are counted.
    w.world.frame();
    EXPECT_EQ(panel.get<ParentComponent>().getChildren("Panel")->size(), 2u);
    EXPECT_EQ(entitiesOf(*w.scene, "Unknown").size(), 1u) << "the first ones went";
    // Asking for a name that has no archetype leaves the table as it was, so
    // making that name by itself still stops with its fixed message.
    EXPECT_EQ(ObjectFactory::instance().archetypes.count("Unknown"), 0u);
    // In this style the child process starts the test program afresh instead of continuing from a
    // fork, so this test runs again there up to the statement below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            dup2(2, 1);
            ObjectFactory::instance().instantiate("Unknown", "A", false);
        },
        "archtypename not found");
}

// Type 0 is open just while the cursor is on it, clicked or not. Type 1 toggles on a click of its
// own and also closes on a click elsewhere, while type 2 ignores clicks elsewhere. A type with no
// behaviour, such as 7, stays closed.
TEST(DisplayTest, EachTypeOpensAndClosesItsOwnWay) {
    struct Step {
        float x;  // the cursor; the display spans -2 ... 2
        bool click;
        bool open;
    };
    struct Case {
        int type;
        std::vector<Step> steps;
    } cases[] = {
        {0, {{0, false, true}, {5, false, false}, {0, true, true}}},
        {1, {{0, true, true}, {5, false, true}, {5, true, false}, {0, true, true}, {0, true, false}}},
        {2, {{0, true, true}, {5, true, true}, {0, true, false}}},
        {7, {{0, true, false}}},
    };
    for (const Case& c : cases) {
        UiWorld w;
        Entity& display = w.make("Shop", 0, 0, 2, 2);
        DisplayComponent& d = display.add<DisplayComponent>();
        d.type_ = c.type;
        d.isactive_ = true;
        Entity& shown = childOf(w, display, "DisplayComponent", "Info");
        // Sits in a different group from the shown child, so that opening and closing can be seen
        // to pass it by.
        Entity& timer = childOf(w, display, "EventTimer", "Timer");
        // Initialising a closed display hides its child, so every case starts from hidden.
        display.initComponents();
        EXPECT_FALSE(shown.get<Sprite>().visible);
        for (const Step& s : c.steps) {
            w.pointAt(s.x, 0);
            if (s.click) w.press();
            d.update();
            // Released after every step, so that the next click is a new press and not the old one
            // still held.
            w.release();
            EXPECT_EQ(d.displaystatus_, s.open) << "type " << c.type << " at " << s.x;
            EXPECT_EQ(shown.get<Sprite>().visible, s.open);
            EXPECT_EQ(shown.get<BoxCollider>().isactive_, s.open);
            EXPECT_TRUE(timer.get<Sprite>().visible && timer.get<BoxCollider>().isactive_)
                << "repair groups keep theirs";
        }
        EXPECT_EQ(w.input->available[vk::LButton], 1) << "a display never claims the click";
    }
}

// A click outside the display's box normally closes type 1. If that also held for the pop-up's own
// buttons, their colliders would be off before they could react to the same click.
TEST(DisplayTest, AClickOnAButtonOfTheOpenPopUpKeepsItOpenSoTheButtonStillFires) {
    UiWorld w;
    Entity& display = w.make("Shop", 0, 0, 2, 2);
    DisplayComponent& d = display.add<DisplayComponent>();
    d.type_ = 1;
    d.isactive_ = true;
    Entity& panel = childOf(w, display, "DisplayComponent", "Info");
    Entity& sell = childOf(w, panel, "Panel", "Sell");
    // Moves the panel, and the button with it, 8 up and so clear of the display, which ends at 2.
    // It is set before the initialisation below.
    panel.get<RelativeTransform>().reltrans = {0, 8, 0, 0};
    display.initComponents();
    w.pointAt(0, 0);
    w.press();
    d.update();
    w.release();
    ASSERT_TRUE(d.displaystatus_);
    // The pop-up's button lies outside the display's own box.
    w.pointAt(0, 8);
    w.press();
    d.update();
    EXPECT_TRUE(d.displaystatus_);
    EXPECT_TRUE(sell.get<BoxCollider>().isactive_) << "the button sees the same click";
    w.release();
    // Outside both the display and the pop-up's button, so the exception no longer applies.
    w.pointAt(5, 0);
    w.press();
    d.update();
    EXPECT_FALSE(d.displaystatus_) << "a click elsewhere still closes it";
    EXPECT_FALSE(sell.get<BoxCollider>().isactive_);
}

// Two kinds of exception are at work: a child named ChangeShops keeps its collider in both
// collider calls, while the EconomyEvent group is spared only by the subtree one. The checks build
// on each other, so the order of the calls matters.
TEST(SubtreeTest, GroupExceptionsAndDepths) {
    UiWorld w;
    Entity& root = w.make("Root", 0, 0, 1, 1);
    Entity& child = childOf(w, root, "Panel", "Child");
    // In the same group as the first child, so only its name can be what spares it.
    Entity& keep = childOf(w, root, "Panel", "ChangeShops");
    Entity& grandchild = childOf(w, child, "Panel", "Grandchild");
    Entity& economy = childOf(w, root, "EconomyEvent", "Repair");
    setSubtreeColliders(root, false);
    EXPECT_FALSE(child.get<BoxCollider>().isactive_);
    EXPECT_FALSE(grandchild.get<BoxCollider>().isactive_);
    EXPECT_TRUE(keep.get<BoxCollider>().isactive_);
    EXPECT_TRUE(economy.get<BoxCollider>().isactive_);
    setTreeColliders(root, false);
    EXPECT_FALSE(root.get<BoxCollider>().isactive_);
    EXPECT_FALSE(economy.get<BoxCollider>().isactive_) << "the whole tree, every group";
    EXPECT_TRUE(keep.get<BoxCollider>().isactive_);

    // The depth counts the root as the first level, so 2 reaches the children and not the
    // grandchild, and 1 reaches nobody.
    setSubtreeVisibleTo(root, false, 2);
    EXPECT_FALSE(child.get<Sprite>().visible);
    EXPECT_FALSE(economy.get<Sprite>().visible);
    EXPECT_TRUE(grandchild.get<Sprite>().visible) << "only one generation down";
    setSubtreeVisibleTo(root, true, 1);
    EXPECT_FALSE(child.get<Sprite>().visible) << "depth 1 does nothing";
    // Shows the child again but not the repair entity, which is still hidden from the call with
    // depth 2 above.
    setSubtreeVisible(root, true);
    EXPECT_TRUE(child.get<Sprite>().visible);
    EXPECT_FALSE(economy.get<Sprite>().visible) << "repair groups are left alone";
}

// Starting from Menu, the child goes to MenuKids and the grandchild to Pause. The relative depth
// falls by one with each generation as well, to -1 and then -2.
TEST(SubtreeTest, ATreeOnALayerLiftsEachGenerationOneLayerUp) {
    // Declared first so that it outlives the world whose pictures and texts are filed in its
    // layers.
    Renderer r;
    UiWorld w;
    Entity& root = w.make("Root", 0, 0, 1, 1);
    Entity& child = childOf(w, root, "Panel", "Child");
    Entity& grandchild = childOf(w, child, "Panel", "Grandchild");
    Json::Value texts;
    ASSERT_TRUE(json::parseText(R"({"textdetails": {"0": {"text": "price"}}})", texts));
    // The text is read before the move, since each of its records carries a layer name that has to
    // change along with the picture's.
    grandchild.add<FontComponent>().read(texts);
    root.initComponents();
    child.initComponents();
    grandchild.initComponents();
    moveTreeToLayer("Menu", root);
    EXPECT_EQ(root.get<Sprite>().layerName, "Menu");
    EXPECT_EQ(child.get<Sprite>().layerName, "MenuKids");
    EXPECT_EQ(grandchild.get<Sprite>().layerName, "Pause");
    EXPECT_EQ(grandchild.get<FontComponent>().records.front().layer, "Pause");
    EXPECT_EQ(child.get<RelativeTransform>().reltrans.z, -1.0f);
    EXPECT_EQ(grandchild.get<RelativeTransform>().reltrans.z, -2.0f);
}
