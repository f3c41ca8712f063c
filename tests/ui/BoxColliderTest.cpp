// The touch test between the cursor's box and a button's, and the box's settings.

#include <gtest/gtest.h>

#include <functional>

#include "core/JsonRead.h"
#include "graphics/Sprite.h"
#include "level/Levels.h"
#include "ui/BoxCollider.h"
#include "ui/UiFixture.h"

// Each row starts from a fresh world where the cursor's box overlaps the button's, changes at most
// one thing and asks touches() again. A refusal can therefore be put down to that one change, and
// the first row shows that the untouched setup does touch.
TEST(TouchTest, EveryStepOfTheTestCanRefuse) {
    struct Case {
        const char* what;
        std::function<void(UiWorld&, Entity&)> change;
        // The button reaches 2 from its centre and the limit lies at 2.5, so the cursor's box adds
        // 0.5. At a distance of exactly 2.5 the boxes only share an edge, which does not count,
        // while 2.49 does.
        bool touches;
    } cases[] = {
        {"overlapping", [](UiWorld&, Entity&) {}, true},
        {"sharing the left edge", [](UiWorld& w, Entity&) { w.pointAt(-2.5f, 0); }, false},
        {"just inside the left edge", [](UiWorld& w, Entity&) { w.pointAt(-2.49f, 0); }, true},
        {"sharing the top edge", [](UiWorld& w, Entity&) { w.pointAt(0, 2.5f); }, false},
        {"button scene inactive", [](UiWorld& w, Entity&) { w.scene->active = false; }, false},
        {"button scene invisible", [](UiWorld& w, Entity&) { w.scene->visible = false; }, false},
        {"button picture hidden", [](UiWorld&, Entity& b) { b.get<Sprite>().visible = false; }, false},
        {"cursor picture hidden", [](UiWorld& w, Entity&) { w.mouse->get<Sprite>().visible = false; }, false},
        {"button collider off", [](UiWorld&, Entity& b) { b.get<BoxCollider>().isactive_ = false; }, false},
        {"cursor collider off", [](UiWorld& w, Entity&) { w.mouse->get<BoxCollider>().isactive_ = false; }, false},
        {"prototype scene invisible",
         [](UiWorld&, Entity&) { Levels::instance().defaultLevel->sceneNamed("Fac_Default")->visible = false; }, false},
    };
    for (const Case& c : cases) {
        UiWorld w;
        Entity& button = w.make("Target", 0, 0, 2, 2);
        w.pointAt(0, 0);
        // The change runs after the button and cursor are placed, so a row may move the cursor
        // again as well as switch something off.
        c.change(w, button);
        EXPECT_EQ(touches(w.mouse->get<BoxCollider>(), button.get<BoxCollider>()), c.touches) << c.what;
    }
}

TEST(TouchTest, OnlyTheMouseIsSparedTheActiveSceneCheck) {
    UiWorld w;
    Entity& button = w.make("Target", 0, 0, 2, 2);
    Entity& other = createEntity("Fac_Default", true, "probe").get();
    other.add<BoxCollider>();
    // The box gets a size of its own, so that the refusal below comes from who is asking and not
    // from a box without area.
    other.get<Transform>().sca = {1, 1, 0, 0};
    EXPECT_TRUE(touches(w.mouse->get<BoxCollider>(), button.get<BoxCollider>()));
    EXPECT_FALSE(touches(other.get<BoxCollider>(), button.get<BoxCollider>()));
}

// A string is not converted, so "2" leaves the ratio at 1, and the number 0 is no boolean, so the
// collider stays on.
TEST(TouchTest, RatiosReadOnlyFromNumbersThroughFloat) {
    struct Case {
        const char* json;
        double ratiox;
        bool active;
    } cases[] = {
        {R"({"ratiox": 2})", 2.0, true},
        {R"({"ratiox": "2"})", 1.0, true},
        {R"({"ratiox": 0.1, "isactive_": false})", double(0.1f), false},
        {R"({"isactive_": 0})", 1.0, true},
    };
    for (const Case& c : cases) {
        Entity e;
        Json::Value v;
        ASSERT_TRUE(json::parseText(c.json, v));
        BoxCollider& b = e.add<BoxCollider>();
        b.read(v);
        // The comparison is exact on purpose: 0.1 kept as a double differs from 0.1 passed through
        // float, and only the second equals double(0.1f).
        EXPECT_EQ(b.ratiox, c.ratiox) << c.json;
        EXPECT_EQ(b.isactive_, c.active) << c.json;
    }
}
