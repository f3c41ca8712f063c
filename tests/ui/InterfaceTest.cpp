// The interface pieces on real entities in a level of their own: the touch
// test, buttons, feedback, volumes, canvases, displays, the subtree
// operations, the cursor and the scripts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>

#include "audio/AudioTestSupport.h"
#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "core/InputState.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "support/GameWorld.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"
#include "ui/EventHandler.h"
#include "ui/FadeScripts.h"
#include "ui/Menus.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"
#include "ui/SplashScreenScript.h"

namespace {
// A level "LW" with an active, visible scene "A", a mouse among the
// prototypes and an input record.
class UiWorld {
public:
    // The level has to be started before a scene can be added to it. The mouse goes into
    // Fac_Default, not into scene "A", so counts of scene->entities in the tests leave it out.
    UiWorld() : world("LW") {
        world.start();
        scene = &world.current().addScene("A");
        scene->active = true;
        input = poolNew<InputState>();
        Service<InputState>::install(input);
        mouse = &createEntity("Fac_Default", true, "mouse").get();
        mouse->info().archetypeName = "mouse";
        mouse->add<Sprite>();
        mouse->add<BoxCollider>();
        mouse->add<MouseBehaviour>();
        // Scales work as half sizes in the touch test: this cursor reaches 0.5 to either side of
        // its position.
        mouse->get<Transform>().sca = {0.5f, 0.5f, 0, 0};
        ui::setMouse(mouse);
    }
    // The body runs before the members are destroyed, so the global mouse and the input service
    // are unset while the level still stands, and the record is freed after nothing points to it
    // through the service.
    ~UiWorld() {
        ui::setMouse(nullptr);
        Service<InputState>::install(nullptr);
        poolDelete(input);
    }
    // Makes an entity that can be seen and touched, with sx and sy as half sizes. It does not call
    // initComponents; a test that needs the start-up work of its components calls that itself once
    // they are added and set.
    Entity& make(const std::string& archetype, float x, float y, float sx, float sy) {
        Entity& en = createEntityIn(*scene, archetype).get();
        en.info().archetypeName = archetype;
        en.add<Sprite>();
        en.add<BoxCollider>();
        Transform& t = en.get<Transform>();
        t.trans = {x, y, 0, 0};
        t.sca = {sx, sy, 0, 0};
        return en;
    }
    void pointAt(float x, float y) { mouse->get<Transform>().trans = {x, y, 0, 0}; }
    // A click waits this frame.
    void press() {
        input->keyState[vk::LButton] = KeyPressed;
        // The key state alone is not the whole click: this flag says that it is still there to be
        // taken.
        input->available[vk::LButton] = 1;
    }
    // Leaves the available flag as it is, so a test can still check after the release whether the
    // click was claimed.
    void release() { input->keyState[vk::LButton] = KeyUp; }

    LevelWorld world;
    Scene* scene = nullptr;
    // Owned by this class, from poolNew in the constructor to poolDelete in the destructor; scene
    // and mouse point to things that belong to the level.
    InputState* input = nullptr;
    Entity* mouse = nullptr;
};

// The child starts at the origin with a half size of 1. The group name matters as much as the
// parent: the subtree operations and displays treat some groups, such as EconomyEvent and
// EventTimer, differently from the rest.
Entity& childOf(UiWorld& w, Entity& parent, const std::string& group, const std::string& archetype) {
    Entity& c = w.make(archetype, 0, 0, 1, 1);
    attachChild(parent, c, group);
    return c;
}

// A renderer without a window, on layers of its own; made before the world
// so that it outlives every sprite and text filed in it.
struct Renderer {
    // Declared before graphics, so it is destroyed after it.
    ScratchFolder folder;
    std::unique_ptr<GraphicsClass> graphics;
    Renderer() {
        // The orders matter to the layer tests: Menu is 1, MenuKids 2 and Pause 3, so a tree put
        // on Menu has its children on MenuKids and its grandchildren on Pause.
        folder.write("Data/Layer/layer.json", R"({"Layer": [{"Layername": "Objects", "Layerorder": 0},
            {"Layername": "Menu", "Layerorder": 1}, {"Layername": "MenuKids", "Layerorder": 2},
            {"Layername": "Pause", "Layerorder": 3}, {"Layername": "PauseSetting22", "Layerorder": 4},
            {"Layername": "UIDisplay", "Layerorder": 5}]})");
        graphics = std::make_unique<GraphicsClass>();
        Service<GraphicsClass>::install(graphics.get());
    }
    // The service is emptied before the member graphics is freed, so it does not keep a pointer to
    // a dead renderer.
    ~Renderer() { Service<GraphicsClass>::install(nullptr); }
    // Adds up the texts in this scene's bucket over all layers. It uses find, because indexing the
    // map would create an empty bucket for a scene that has none; such a scene just counts 0.
    std::size_t textsFiledFor(const Scene* scene) {
        std::size_t n = 0;
        for (auto& [name, layer] : graphics->layers()) {
            auto it = layer.buckets.find(scene);
            if (it != layer.buckets.end()) n += it->second.texts.size();
        }
        return n;
    }
};

// Compares without a tolerance, because the camera has to end exactly on its target and exactly at
// home, not merely close to them.
bool sameSpot(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

// The rows start from the same overlapping pair and change one thing, so a failing row names the
// check at fault. The edges follow from the half sizes: 2 for the button and 0.5 for the cursor
// make 2.5. At -2.5 the two share an edge, which is no touch; at -2.49 they overlap by 0.01, which
// is.
TEST(TouchTest, EveryStepOfTheTestCanRefuse) {
    struct Case {
        const char* what;
        std::function<void(UiWorld&, Entity&)> change;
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
        // A new world for each row, so that a hidden scene or a switched-off collider does not
        // carry over into the next one.
        UiWorld w;
        Entity& button = w.make("Target", 0, 0, 2, 2);
        w.pointAt(0, 0);
        // Runs after the cursor is put on the button, so a row may move it away again.
        c.change(w, button);
        EXPECT_EQ(touches(w.mouse->get<BoxCollider>(), button.get<BoxCollider>()), c.touches) << c.what;
    }
}

TEST(TouchTest, OnlyTheMouseIsSparedTheActiveSceneCheck) {
    UiWorld w;
    Entity& button = w.make("Target", 0, 0, 2, 2);
    // The probe is put in Fac_Default, the same scene as the fixture's mouse. Seen from there the
    // mouse may touch the button and the probe may not.
    Entity& other = createEntity("Fac_Default", true, "probe").get();
    other.add<BoxCollider>();
    other.get<Transform>().sca = {1, 1, 0, 0};
    EXPECT_TRUE(touches(w.mouse->get<BoxCollider>(), button.get<BoxCollider>()));
    EXPECT_FALSE(touches(other.get<BoxCollider>(), button.get<BoxCollider>()));
}

// A value of the wrong type leaves the default in place: the string "2" keeps ratiox at 1.0, and
// the number 0 is not a boolean, so isactive_ stays true. Ratios pass through float on their way
// to double, so 0.1 arrives as double(0.1f), which is slightly more than 0.1, and is compared as
// such.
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
        EXPECT_EQ(b.ratiox, c.ratiox) << c.json;
        EXPECT_EQ(b.isactive_, c.active) << c.json;
    }
}

TEST(ButtonTest, HoverGrowsAndShrinksInStepsOfTenFrameTimes) {
    UiWorld w;
    w.world.timer().frameTime = 0.025;  // steps of 0.25
    Entity& b = w.make("Target", 0, 0, 1, 1);
    Button& button = b.add<Button>();
    button.hoverScaleEffect_ = true;
    button.init();
    w.pointAt(0, 0);
    // Quarter steps are exact in float, so the list can be compared with plain equality. The scale
    // starts at 1.0, under the limit, and goes to 1.25; the second hovered update finds it past
    // the limit and adds nothing.
    std::vector<float> seen;
    for (int i = 0; i < 2; ++i) button.update(), seen.push_back(b.get<Transform>().sca.x);
    // Far outside the button, so the updates from here on shrink it.
    w.pointAt(30, 30);
    for (int i = 0; i < 3; ++i) button.update(), seen.push_back(b.get<Transform>().sca.x);
    // Up one step past 1.1, then down to the base, where it stays.
    EXPECT_EQ(seen, (std::vector<float>{1.25f, 1.25f, 1.0f, 1.0f, 1.0f}));
}

TEST(ButtonTest, AClickFiresOnceAndAnUnknownActionIsReportedAndInert) {
    UiWorld w;
    Entity& b = w.make("Target", 0, 0, 2, 2);
    Button& button = b.add<Button>();
    int fired = 0;
    // Set directly, without setAction, so the test counts calls without depending on what a named
    // action does.
    button.action = [&fired](Button&) { ++fired; };
    button.buttontype_ = "Resume";
    button.update();  // hovered, no click
    w.press();
    button.update();
    w.release();
    button.update();
    EXPECT_EQ(fired, 1);

    // The capture starts before setAction and ends after init, so the report is caught whichever
    // of the two prints it.
    testing::internal::CaptureStdout();
    Button& unknown = w.make("Other", 0, 0, 2, 2).add<Button>();
    unknown.setAction("NoSuchAction", "");
    unknown.init();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No button function"), std::string::npos);
    // The unknown name leaves the action empty, so update has to test it before calling; the click
    // below goes through that path.
    EXPECT_FALSE(unknown.action);
    w.press();
    unknown.update();  // nothing to call, nothing happens
}

// The type names the speed that the next press will give. Starting from GameSpeed2, four presses
// give 2, 4, 1 and 2 again, so the button ends as GameSpeed4.
TEST(ButtonTest, TheSpeedButtonCyclesItsSpeedPictureAndAction) {
    UiWorld w;
    Button& button = w.make("Speed", 0, 0, 2, 2).add<Button>();
    button.setAction("GameSpeed2", "");
    const std::pair<double, const char*> expected[] = {{2, "2XSpeed"}, {4, "4XSpeed"}, {1, "1XSpeed"}, {2, "2XSpeed"}};
    for (const auto& [speed, picture] : expected) {
        // Called directly, without a cursor or a click, so one pass of the loop is exactly one
        // press.
        button.action(button);
        EXPECT_EQ(w.world.timer().gameSpeed, speed);
        EXPECT_EQ(button.owner().get<Sprite>().currAnimation, picture);
    }
    EXPECT_EQ(button.buttontype_, "GameSpeed4");
}

TEST(ButtonTest, FeedbackTurnsWhiteAfterItsDurationOfGameTime) {
    UiWorld w;
    Entity& b = w.make("Target", 0, 0, 2, 2);
    ButtonFeedback& f = b.add<ButtonFeedback>();
    f.duration_ = 0.2f;
    w.world.timer().gameTime = 1.0;
    f.flash();
    const Colour green{0, 1, 0, 1}, white{1, 1, 1, 1};
    struct Step {
        double gameTime;
        Colour colour;
    } steps[] = {{1.0, green}, {1.1, green}, {1.0 + double(0.2f), green}, {1.2001, white}};
    for (const Step& s : steps) {
        w.world.timer().gameTime = s.gameTime;
        f.update();
        EXPECT_EQ(b.get<Sprite>().colour, s.colour) << s.gameTime;
    }
    // Paused, game time stands still and so does the flash.
    f.flash();
    // Five steps of 0.05 make 0.25, longer than the duration of 0.2. While paused they must not
    // count; the same five steps unpaused then end the flash.
    for (int i = 0; i < 5; ++i) w.world.timer().advance(0.05, true), f.update();
    EXPECT_EQ(b.get<Sprite>().colour, green);
    for (int i = 0; i < 5; ++i) w.world.timer().advance(0.05, false), f.update();
    EXPECT_EQ(b.get<Sprite>().colour, white);
}

// A step is 0.1 and the result is held between 0 and 1: 0.95 up gives 1, not 1.05, and 0.05 down
// gives 0. Direction 0 leaves the volume alone. The label shows tenths, and 0.7f, stored slightly
// below 0.7, must still read 7. The offset changes with the wider text: -5.3 for "10  /  10" and
// -3.65 for the one-digit labels.
TEST(MenuTest, VolumeStepsClampAndLabel) {
    struct Case {
        float volume;
        int direction;
        float after;
        const char* label;
        float offset;
    } cases[] = {
        {0.95f, 1, 1.0f, "10  /  10", -5.3f}, {0.05f, -1, 0.0f, "0  /  10", -3.65f},
        {0.7f, 0, 0.7f, "7  /  10", -3.65f},  {1.0f, 1, 1.0f, "10  /  10", -5.3f},
        {0.0f, -1, 0.0f, "0  /  10", -3.65f}, {0.5f, 1, 0.6f, "6  /  10", -3.65f},
    };
    for (const Case& c : cases) {
        const float v = ui::stepVolume(c.volume, c.direction);
        EXPECT_FLOAT_EQ(v, c.after) << c.volume;
        EXPECT_EQ(ui::volumeLabel(v), c.label) << c.volume;
        EXPECT_FLOAT_EQ(ui::volumeLabelOffset(v), c.offset) << c.volume;
    }
}

// The prototypes' texts attach first of all, at start-up; a label looked up
// by its name must still be the one on screen, in the panel opened later.
TEST(MenuTest, ALabelFoundByNameIsTheOpenPanelsNotThePrototypes) {
    // The renderer comes first and the world second, so the world and its texts are destroyed
    // while the layers still exist.
    Renderer r;
    UiWorld w;
    Entity& prototype = createEntity("Fac_Default", true, "").get();
    prototype.info().archetypeName = "SettingsPanel";
    prototype.add<Sprite>();
    Json::Value texts;
    ASSERT_TRUE(json::parseText(
        R"({"textdetails": {"0": {"nameid": "bgmid", "text": "7  /  10"}, "1": {"nameid": "sfxid"}}})", texts));
    prototype.add<FontComponent>().read(texts);
    // The table is keyed by name and holds handles; with this entry the Settings action can build
    // its panel from the prototype.
    ObjectFactory::instance().archetypes["SettingsPanel"] = prototype.info().handle;
    prototype.initComponents();  // as the default level's init does
    EXPECT_EQ(r.graphics->findText("bgmid"), nullptr) << "a prototype's text is never found";

    Entity& menu = w.make("Menu", 0, 0, 10, 10);
    Button& opener = childOf(w, menu, "Canvas", "Opener").add<Button>();
    opener.setAction("Settings", "");
    // Builds a copy of the prototype and hangs it under the opener itself, in the group "Setting".
    opener.action(opener);
    ParentComponent::Group* opened = opener.owner().get<ParentComponent>().getChildren("Setting");
    // The lines below take the front of the group, so the test has to stop here if it is missing
    // or empty.
    ASSERT_TRUE(opened && opened->size() == 1);
    Entity& panel = opened->front()->owner();
    for (const char* id : {"bgmid", "sfxid"}) {
        TextDetails* found = r.graphics->findText(id);
        ASSERT_TRUE(found) << id;
        // Both entities carry a text with this name, so the owner is what tells the panel's record
        // from the prototype's.
        EXPECT_EQ(found->owner, &panel.get<FontComponent>()) << id;
        EXPECT_EQ(found->layer, "PauseSetting22") << id;
    }
    EXPECT_EQ(r.textsFiledFor(prototype.info().handle.scene), 0u) << "nor is it drawn";
    // One for bgmid and one for sfxid, both from the opened panel.
    EXPECT_EQ(r.textsFiledFor(w.scene), 2u);
    // The prototype's record goes without taking the panel's name along.
    prototype.remove<FontComponent>();
    // The front record is the one read from entry "0", which is bgmid.
    EXPECT_EQ(r.graphics->findText("bgmid"), &panel.get<FontComponent>().records.front());
}

// Each action on a button two levels down a tree (top > parent > button),
// and what it must change.
TEST(ButtonActionTest, EachActionHasItsEffect) {
    struct Tree {
        Entity *top, *parent, *button;
    };
    struct Case {
        const char* type;
        const char* data;
        // Runs after setAction and just before the press, to set up the state that the action has
        // to change.
        std::function<void(UiWorld&, Tree&)> before;
        // Runs straight after the press, without a frame in between, so it sees what the action
        // itself did.
        std::function<void(UiWorld&, Tree&)> after;
    };
    // The rows also show how far an action reaches: CloseStationInfo closes the display two levels
    // above its button, while ChangeSpriteInfo changes the picture of the button's direct parent.
    // As data for ChangeLevel, "Quit" is not taken as a level name; it sets the Quit state and
    // leaves no change pending.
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
             // next is dereferenced below, so a null must stop the check. The ASSERT returns from
             // this lambda, not from the whole test.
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
        // Adds the type and data to a failure message; without it the two ChangeLevel rows could
        // not be told apart.
        SCOPED_TRACE(std::string(c.type) + " " + c.data);
        UiWorld w;
        Tree t;
        t.top = &w.make("Top", 0, 0, 4, 4);
        // Attached in the group named DisplayComponent, where a display's contents hang; the
        // button goes one level further down.
        t.parent = &childOf(w, *t.top, "DisplayComponent", "Parent");
        t.button = &childOf(w, *t.parent, "Panel", "Button");
        Button& b = t.button->add<Button>();
        b.setAction(c.type, c.data);
        c.before(w, t);
        // The name has to have been found, since the next line calls the action without a check of
        // its own.
        ASSERT_TRUE(b.action);
        b.action(b);
        c.after(w, t);
    }
}

// The zoom flies at 2 units a frame to the button at z = -30 and stays there
// until the view is left: a level change brings the camera home.
TEST(ButtonActionTest, ZoomInFliesToItsButtonUntilTheLevelIsLeft) {
    Renderer r;
    UiWorld w;
    GraphicsClass& g = *r.graphics;
    // Copied before the zoom starts, because the camera itself is about to move.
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
    // The whole way is (30, 40, 70), ten times (3, 4, 7). With a step length of 2 the unit is
    // about 0.2325, so the first step ends near (0.70, 0.93, -98.37).
    EXPECT_NEAR(first.x, 3 * unit, 1e-5);
    EXPECT_NEAR(first.y, 4 * unit, 1e-5);
    EXPECT_NEAR(first.z, -100 + 7 * unit, 1e-5);
    // The way is about 86 long, so 44 steps of 2 cover it, with the last one cut short to land on
    // the target. The limit of 100 lets a flight that does not end fail the test instead of
    // hanging it.
    for (int i = 0; i < 100 && g.cameraMoving(); ++i) g.stepCameraMove();
    EXPECT_TRUE(sameSpot(g.camera().position, {30, 40, -30}));
    EXPECT_TRUE(g.zoomedIn());

    Levels::instance().changeLevel("LX");
    // Asking for the change leaves the camera where it is; this frame carries the change out and
    // brings the camera back.
    w.world.frame();
    EXPECT_TRUE(sameSpot(g.camera().position, home));
    EXPECT_FALSE(g.zoomedIn());
    EXPECT_FALSE(g.cameraMoving());
    EXPECT_FALSE(g.transitionHeld());
}

// The first child's centre is at low + lowMargin + half, the last at high - highMargin - half, and
// the rest are spread evenly between them. With margins 2 and 1 that is -10 + 2 + 1 = -7 and 10 -
// 1 - 1 = 8. A single child has no gap to divide by and goes to the start; zero children give an
// empty list.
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

// Type 1 lays the children along x and type 0 along y. The canvas stands at (10, 5) with half
// sizes 10 and 4, so it covers x from 0 to 20 and y from 1 to 9. With cells of half size 1 the
// centres fall at 1, 10 and 19, or at 2, 5 and 8.
TEST(CanvasTest, TheRowStaysInsideTheCanvasWhereverItStands) {
    for (int type : {1, 0}) {
        UiWorld w;
        Entity& canvasEntity = w.make("Row", 10, 5, 10, 4);
        Canvas& canvas = canvasEntity.add<Canvas>();
        canvas.canvastype = type;
        canvas.objsca_ = {1, 1, 0, 0};
        for (int i = 0; i < 3; ++i) childOf(w, canvasEntity, "Canvas", "Cell").add<Button>();
        // The layout is done here, so the type, the object scale and the children all have to be
        // in place before this call.
        canvasEntity.initComponents();
        std::vector<Vec4> at;
        // The group keeps the order in which the children were attached, so the positions can be
        // compared as a list.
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

TEST(CanvasTest, ReadingAGroupAgainReplacesItsChildren) {
    UiWorld w;
    Entity& panel = w.make("Holder", 0, 0, 4, 4);
    Json::Value v;
    ASSERT_TRUE(json::parseText(R"({"namelist_": {"0": [{"archetypename": "Unknown"}],
        "1": [{"archetypename": "Other"}, {"componentname": "Button", "buttontype_": "Resume"}]}})",
                                v));
    // Each numbered list in namelist_ becomes one child. Its first object gives the archetype name
    // and a later one adds a component, so child "1" gets a Button. Names without an archetype
    // still yield an entity.
    panel.add<Panel>().read(v);
    ParentComponent::Group* group = panel.get<ParentComponent>().getChildren("Panel");
    ASSERT_EQ(group->size(), 2u);
    EXPECT_EQ((*group)[0]->owner().info().archetypeName, "Unknown");
    EXPECT_TRUE((*group)[1]->owner().has<Button>());
    panel.get<Panel>().read(v);
    // The replaced children are destroyed with a delay, so a frame has to pass before the scene's
    // entities are counted.
    w.world.frame();
    // The group is looked up again, not read through the pointer taken before the second read.
    EXPECT_EQ(panel.get<ParentComponent>().getChildren("Panel")->size(), 2u);
    EXPECT_EQ(entitiesOf(*w.scene, "Unknown").size(), 1u) << "the first ones went";
    // Asking for a name that has no archetype leaves the table as it was, so
    // making that name by itself still stops with its fixed message.
    EXPECT_EQ(ObjectFactory::instance().archetypes.count("Unknown"), 0u);
    // In this style the death test runs the test program anew for the child process instead of
    // continuing in a bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_DEATH searches what the dying process writes to standard error. The dup2 call sends
    // standard output there too, so a message printed on either one is found. The text to match is
    // spelled as the program prints it.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            ObjectFactory::instance().instantiate("Unknown", "A", false);
        },
        "archtypename not found");
}

TEST(DisplayTest, EachTypeOpensAndClosesItsOwnWay) {
    struct Step {
        float x;  // the cursor; the display spans -2 ... 2
        bool click;
        bool open;
    };
    // Type 0 follows the cursor: open while it is over the display, clicked or not. Type 1
    // switches on a click on the display and also closes on a click elsewhere. Type 2 switches on
    // a click on the display and ignores clicks elsewhere. Type 7 stands for a type with no
    // behaviour and stays closed.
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
        // A group the display must not switch; its picture and collider stay on through all the
        // steps.
        Entity& timer = childOf(w, display, "EventTimer", "Timer");
        // Start-up hides the contents, because the display begins closed.
        display.initComponents();
        EXPECT_FALSE(shown.get<Sprite>().visible);
        for (const Step& s : c.steps) {
            w.pointAt(s.x, 0);
            if (s.click) w.press();
            d.update();
            // Lets the key go after each step, so one click lasts exactly one update and is not
            // seen again by the next step.
            w.release();
            EXPECT_EQ(d.displaystatus_, s.open) << "type " << c.type << " at " << s.x;
            EXPECT_EQ(shown.get<Sprite>().visible, s.open);
            // The collider has to follow the picture, or hidden contents could still be touched.
            EXPECT_EQ(shown.get<BoxCollider>().isactive_, s.open);
            EXPECT_TRUE(timer.get<Sprite>().visible && timer.get<BoxCollider>().isactive_)
                << "repair groups keep theirs";
        }
        EXPECT_EQ(w.input->available[vk::LButton], 1) << "a display never claims the click";
    }
}

TEST(SubtreeTest, GroupExceptionsAndDepths) {
    UiWorld w;
    Entity& root = w.make("Root", 0, 0, 1, 1);
    Entity& child = childOf(w, root, "Panel", "Child");
    // Differs from its sibling by archetype name alone: both collider operations below skip
    // "ChangeShops".
    Entity& keep = childOf(w, root, "Panel", "ChangeShops");
    Entity& grandchild = childOf(w, child, "Panel", "Grandchild");
    // Set apart by its group: some of the operations below skip EconomyEvent, others reach into
    // it.
    Entity& economy = childOf(w, root, "EconomyEvent", "Repair");
    // Works on what hangs below the root and goes down through every generation, apart from the
    // two exceptions.
    setSubtreeColliders(root, false);
    EXPECT_FALSE(child.get<BoxCollider>().isactive_);
    EXPECT_FALSE(grandchild.get<BoxCollider>().isactive_);
    EXPECT_TRUE(keep.get<BoxCollider>().isactive_);
    EXPECT_TRUE(economy.get<BoxCollider>().isactive_);
    // Unlike the call before, this one includes the root itself and goes into the EconomyEvent
    // group; the exception by name still holds.
    setTreeColliders(root, false);
    EXPECT_FALSE(root.get<BoxCollider>().isactive_);
    EXPECT_FALSE(economy.get<BoxCollider>().isactive_) << "the whole tree, every group";
    EXPECT_TRUE(keep.get<BoxCollider>().isactive_);

    // The depth counts the root as the first level, so 2 reaches the children and stops before the
    // grandchildren. This call does not spare the EconomyEvent group.
    setSubtreeVisibleTo(root, false, 2);
    EXPECT_FALSE(child.get<Sprite>().visible);
    EXPECT_FALSE(economy.get<Sprite>().visible);
    EXPECT_TRUE(grandchild.get<Sprite>().visible) << "only one generation down";
    setSubtreeVisibleTo(root, true, 1);
    EXPECT_FALSE(child.get<Sprite>().visible) << "depth 1 does nothing";
    // The repair entity was hidden by the depth-limited call above and stays hidden, which shows
    // that this operation passes its group by.
    setSubtreeVisible(root, true);
    EXPECT_TRUE(child.get<Sprite>().visible);
    EXPECT_FALSE(economy.get<Sprite>().visible) << "repair groups are left alone";
}

// A tree put on a layer: each generation one layer further up, and a step
// nearer in depth, texts with their sprites.
TEST(SubtreeTest, ATreeOnALayerLiftsEachGenerationOneLayerUp) {
    // Made before the world, so it outlives the text that the grandchild files in it.
    Renderer r;
    UiWorld w;
    Entity& root = w.make("Root", 0, 0, 1, 1);
    Entity& child = childOf(w, root, "Panel", "Child");
    Entity& grandchild = childOf(w, child, "Panel", "Grandchild");
    Json::Value texts;
    ASSERT_TRUE(json::parseText(R"({"textdetails": {"0": {"text": "price"}}})", texts));
    grandchild.add<FontComponent>().read(texts);
    root.initComponents();
    child.initComponents();
    grandchild.initComponents();
    // Moves the root to Menu and walks down from there. The next layer up is found through the
    // layer orders, 1 to 2 to 3, so the names need not be related.
    moveTreeToLayer("Menu", root);
    EXPECT_EQ(root.get<Sprite>().layerName, "Menu");
    EXPECT_EQ(child.get<Sprite>().layerName, "MenuKids");
    EXPECT_EQ(grandchild.get<Sprite>().layerName, "Pause");
    EXPECT_EQ(grandchild.get<FontComponent>().records.front().layer, "Pause");
    // The depth step grows with the generation: -1 for the child and -2 for the grandchild.
    EXPECT_EQ(child.get<RelativeTransform>().reltrans.z, -1.0f);
    EXPECT_EQ(grandchild.get<RelativeTransform>().reltrans.z, -2.0f);
}

// The centre of the screen is the origin, and y is turned over because pixels count downwards. The
// full width of 1280 pixels covers 147.28 units, so 960, a quarter of the width right of the
// centre, gives 36.82. In the same way 180, a quarter of the height above the centre, gives 20.71.
TEST(CursorTest, ThePixelsMapThroughTheHomeViewAndTheCursorCarriesWhatItHolds) {
    UiWorld w;
    Engine& e = Engine::instance();
    // The mapping depends on the screen size, so the test fixes it before using any pixel.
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
    w.mouse->get<MouseBehaviour>().heldEntity = held.info().handle;
    // One message moves both: the mouse is placed first-hand and the held entity gets the same
    // position, which the two checks below confirm.
    e.cursorMessage(platform::MessageKind::MouseMove, 960, 180);
    EXPECT_NEAR(held.get<Transform>().trans.x, 36.82f, 1e-4);
    EXPECT_EQ(held.get<Transform>().trans, w.mouse->get<Transform>().trans);

    e.cursorMessage(platform::MessageKind::LButtonDown, 640, 360);
    EXPECT_EQ(w.input->rawDown[vk::LButton], 1);
    // The click is stored in game units, not pixels: pixel 640 is the middle, so x is 0.
    EXPECT_EQ(w.input->clickPosition[0], 0.0f);
    EXPECT_EQ(w.mouse->get<Sprite>().currAnimation, "MouseClick");
    e.cursorMessage(platform::MessageKind::LButtonUp, 640, 360);
    EXPECT_EQ(w.input->rawDown[vk::LButton], 0);
    EXPECT_EQ(w.mouse->get<Sprite>().currAnimation, "Mouse");

    // Counts the held entity and its part; the mouse lives in another scene and is not among them.
    const std::size_t before = w.scene->entities.size();
    (void)part;
    e.cursorMessage(platform::MessageKind::RButtonDown, 640, 360);
    // The carry is let go at once, while the entities themselves stay until the next frame has
    // run.
    EXPECT_EQ(w.mouse->get<MouseBehaviour>().held(), nullptr);
    w.world.frame();
    EXPECT_EQ(w.scene->entities.size(), before - 2) << "the held entity and its child went";
    // Engine::instance() outlives this test, so 1280 by 720 must not stay behind for the tests
    // that follow.
    e.screenWidth = 1024;
    e.screenHeight = 768;
}

// The carry is a checked handle: the pool gives a destroyed entity's memory
// to the next entity at once, and a raw pointer would drag that one along.
TEST(CursorTest, ACarryDestroyedUnderTheCursorIsLetGoAndEveryDropTakesTheSubtree) {
    UiWorld w;
    Engine& e = Engine::instance();
    MouseBehaviour& carry = w.mouse->get<MouseBehaviour>();
    Entity& shop = w.make("Shop", 0, 0, 1, 1);
    carry.heldEntity = shop.info().handle;
    // Destroys the shop by way of its scene, without telling the mouse, which still has the
    // handle.
    w.scene->queueDestroy(shop.info().handle);
    w.world.frame();
    // Made right after the frame that freed the shop, so it can be given the same memory.
    Entity& next = w.make("Bystander", 5, 5, 1, 1);
    EXPECT_EQ(carry.held(), nullptr);
    // A carried entity would go to about (36.82, 20.71) with this message.
    e.cursorMessage(platform::MessageKind::MouseMove, 960, 180);
    EXPECT_EQ(next.get<Transform>().trans, (Vec4{5, 5, 0, 0})) << "the newcomer is not dragged along";
    e.cursorMessage(platform::MessageKind::RButtonDown, 960, 180);
    w.world.frame();
    // The one left is the bystander.
    EXPECT_EQ(w.scene->entities.size(), 1u) << "a right click with nothing carried queues nothing";

    // The game taking the carry away (a zoom, a scene change) drops the
    // whole subtree, as the right click does.
    Entity& held = w.make("Shop", 0, 0, 1, 1);
    Entity& panel = childOf(w, held, "Panel", "Part");
    childOf(w, panel, "Panel", "Price");
    carry.heldEntity = held.info().handle;
    // Like the right click, this empties the carry at once and only queues the destruction, so the
    // count is checked after a frame.
    ui::dropCarried();
    EXPECT_EQ(carry.held(), nullptr);
    w.world.frame();
    EXPECT_EQ(w.scene->entities.size(), 1u) << "the carried entity, its child and its grandchild went";
}

// The walk over the subscribers has to survive changes made from inside it. A leaver's place is
// not removed during the walk, which would shift the ones behind it, and a newcomer is not called
// until the next publish.
TEST(EventHandlerTest, SubscribersRunInOrderAndMayLeaveWhileCalled) {
    static std::vector<std::string> calls;
    struct Subscribers {
        static void first(ButtonEvent e) { calls.push_back("first " + e.data); }
        static void once(ButtonEvent e) {
            // Recorded before leaving, so the list shows that the call took place.
            calls.push_back("once " + e.data);
            EventHandler<ButtonEvent>::instance().unsubscribe(&once);
        }
        static void late(ButtonEvent) { calls.push_back("late"); }
        static void adds(ButtonEvent) { EventHandler<ButtonEvent>::instance().subscribe(&late); }
    };
    auto& h = EventHandler<ButtonEvent>::instance();
    h.clear();
    calls.clear();
    h.subscribe(&Subscribers::first);
    h.subscribe(&Subscribers::once);
    h.subscribe(nullptr);
    h.publish({"ChangeScene", "Sce1"});
    EXPECT_EQ(calls, (std::vector<std::string>{"first Sce1", "once Sce1"}));
    // first and the place that once has left are still there; the second publish brings the count
    // down to 1.
    EXPECT_EQ(h.size(), 2u) << "the empty one went; a self-unsubscriber goes at a later publish";
    h.publish({"ChangeScene", "Sce2"});
    EXPECT_EQ(h.size(), 1u);
    h.subscribe(&Subscribers::adds);
    calls.clear();
    h.publish({"ChangeScene", "Sce3"});
    EXPECT_EQ(calls, (std::vector<std::string>{"first Sce3"})) << "one added during the walk waits";
    h.unsubscribe(&Subscribers::first);
    h.publish({"ChangeScene", "Sce4"});
    // The list was not cleared after Sce3, so its entry still stands in front. first has left by
    // now, and late, added during Sce3, has its first call.
    EXPECT_EQ(calls, (std::vector<std::string>{"first Sce3", "late"}));
    h.clear();
}

// A placement says which plots the shop covers, first to last, and on which row.
TEST(EventHandlerTest, APlacedShopCarriesItsSpanAndItsRow) {
    UiWorld w;
    Entity& row = w.make("Row", 0, 0, 10, 1);
    // Static, because a lambda that is turned into a function pointer cannot capture a local
    // variable.
    static BuiltEvent heard;
    auto& h = EventHandler<BuiltEvent>::instance();
    h.clear();
    h.subscribe(+[](BuiltEvent e) { heard = e; });
    h.publish({1, row.info().handle, 3});
    EXPECT_EQ(heard.first, 1);
    EXPECT_EQ(heard.last, 3);
    // The row travels as a handle, so a subscriber can check that the entity still exists before
    // using it.
    EXPECT_TRUE(alive(heard.row));
    EXPECT_EQ(heard.row.entity, &row);
    h.clear();
}

TEST(ScriptEffectsTest, SplashLogosFadeHoldAndLeaveAndSkipOnlyTheSecond) {
    UiWorld w;
    Entity& logo = w.make("SplashLogo", 0, 0, 30, 30);
    // addScript finds the script by name and the cast is not checked, so the name and the class
    // written here must belong together.
    SplashScreenScript& splash =
        static_cast<SplashScreenScript&>(*logo.add<ScriptComponent>().addScript("SplashScreenScript"));
    splash.Init();
    Sprite& s = logo.get<Sprite>();
    EXPECT_EQ(s.currAnimation, "HalvardLogo");
    EXPECT_EQ(s.colour.a, 0.0f);
    LevelState& state = *Levels::instance().levelState;
    int kestrelAt = -1, leaveAt = -1;
    // Counts frames from 1 and stops when the level change is asked for. The limit of 60 frames,
    // 15 s of script time, ends the loop if that does not happen.
    for (int frame = 1; frame <= 60 && leaveAt < 0; ++frame) {
        if (s.currAnimation == "HalvardLogo") {
            const float before = s.colour.a;
            splash.skip();  // nothing while the first logo shows
            EXPECT_EQ(s.colour.a, before);
            EXPECT_FALSE(state.changePending);
        }
        splash.step(0.25);
        // Keeps the first frame that shows the second logo; the test for a negative value stops
        // later frames from overwriting it.
        if (kestrelAt < 0 && s.currAnimation == "KestrelLogo") kestrelAt = frame;
        if (state.changePending) leaveAt = frame;
    }
    // Twenty frames of 0.25 are 5 s. The second logo then takes 21 more before the level change is
    // asked for.
    EXPECT_EQ(kestrelAt, 20) << "1 s in, 2 s held, out again";
    // The second logo brings its own width: the entity was made 30 by 30 and is now 36 by 30.
    EXPECT_EQ(logo.get<Transform>().sca, (Vec4{36, 30, 0, 0}));
    EXPECT_EQ(leaveAt, 41) << "and the second logo the same";
}

TEST(ScriptEffectsTest, SkippingTheSecondLogoShowsItThenLeaves) {
    UiWorld w;
    Entity& logo = w.make("SplashLogo", 0, 0, 30, 30);
    SplashScreenScript& splash =
        static_cast<SplashScreenScript&>(*logo.add<ScriptComponent>().addScript("SplashScreenScript"));
    splash.Init();
    Sprite& s = logo.get<Sprite>();
    while (s.currAnimation != "KestrelLogo") splash.step(0.25);
    // One more step takes the script from the change of picture into the fade itself, the state in
    // which the first skip is tried.
    splash.step(0.25);
    ASSERT_EQ(splash.state, SplashScreenScript::FadingIn);
    // Put on the logo's own entity, beside the script that the action has to reach.
    Button& b = logo.add<Button>();
    b.setAction("SkipSplashScr", "");
    // The first press during the fade does not leave: it shows the logo in full and goes on to the
    // hold. The second press, during the hold, asks for the level change.
    b.action(b);
    EXPECT_EQ(s.colour.a, 1.0f);
    EXPECT_EQ(splash.state, SplashScreenScript::Holding);
    EXPECT_FALSE(Levels::instance().levelState->changePending);
    b.action(b);
    EXPECT_TRUE(Levels::instance().levelState->changePending);
}

// At 0.4 a second the fade from 1 needs 2.5 s. The first loop stops short of 2.4 s, where alpha is
// still about 0.05. Since 2.5 is not a whole number of steps of 0.016, the last step would pass 0
// and has to be cut to the target; the speed is then set to 0.
TEST(ScriptEffectsTest, AFadeLandsExactlyOnItsTarget) {
    UiWorld w;
    CutScene& fade = static_cast<CutScene&>(*w.make("Fader", 0, 0, 1, 1).add<ScriptComponent>().addScript("CutScene"));
    float alpha = 1.0f;
    fade.running = true;
    fade.targetAlpha = 0.0f;
    fade.speed = -0.4f;
    const double dt = 0.016;
    double t = 0;
    while (t + dt < 2.4) fade.step(alpha, dt), t += dt;
    EXPECT_TRUE(fade.running);
    EXPECT_GT(alpha, 0.0f);
    while (t < 2.5 + dt) fade.step(alpha, dt), t += dt;
    EXPECT_FALSE(fade.running);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(fade.speed, 0.0f);
    fade.step(alpha, dt);
    EXPECT_EQ(alpha, 0.0f) << "at rest it stays";
}

// The second argument of step is the current game time, not the time passed. With an interval of
// 0.5 nothing happens at exactly 0.5, but 0.51 dims to 0.3. 1.0 is still too early, 1.02 brings
// back 1.0, and the same time again has no effect, as when the game is paused.
TEST(ScriptEffectsTest, BlinkingTogglesEveryIntervalOfGameTime) {
    UiWorld w;
    Entity& e = w.make("Sign", 0, 0, 1, 1);
    Json::Value settings;
    ASSERT_TRUE(json::parseText(R"({"scriptvec": [{"ScriptName": "Blinking", "duration": 0.5}]})", settings));
    e.add<ScriptComponent>().read(settings);
    Blinking& blink = e.get<ScriptComponent>().GetScript<Blinking>();
    blink.Init();
    float alpha = 1.0f;
    const std::pair<double, float> steps[] = {{0.5, 1.0f},  {0.51, 0.3f}, {1.0, 0.3f},
                                              {1.02, 1.0f}, {1.02, 1.0f}, {1.6, 0.3f}};
    for (const auto& [at, expected] : steps) {
        blink.step(alpha, at);
        EXPECT_EQ(alpha, expected) << at;
    }
}

// A button that carries a sound plays it with its click, in the interface's
// group at its volume times the effects volume; one without a sound, or with
// one that is not loaded, just acts. Neither the level's pause nor the
// tutorial's stop of the voices cuts a click.
TEST(ButtonTest, AClickPlaysTheButtonsOwnSound) {
    ScratchFolder folder;
    // Written before loadAllSounds runs, so this track is known; Missing.wav is named below
    // without ever being written.
    audiotest::writeFile("Assets/Music/UIClick.wav", audiotest::constantStereo(8000, 4000, 1000, 1000));
    SoundManager sound;
    // Without a sound device the channels move on only when render is called, so the positions can
    // be checked exactly.
    sound.useOfflineOutput(8000);
    Service<SoundManager>::install(&sound);
    sound.loadAllSounds();
    {
        // The world has a block of its own, so its sound components are gone before the service is
        // emptied and the manager is destroyed.
        UiWorld w;
        int fired = 0;
        // A null track leaves the sound component out altogether, which is a different case from a
        // track that is not loaded.
        auto makeButton = [&](const char* track) -> Button& {
            Entity& e = w.make("Target", 0, 0, 2, 2);
            if (track) {
                SoundComponent& c = e.add<SoundComponent>();
                c.trackName_ = track;
                c.vol_ = 0.5f;
            }
            Button& b = e.add<Button>();
            b.action = [&fired](Button&) { ++fired; };
            return b;
        };
        Button& silent = makeButton(nullptr);
        // The key is not released again, so the buttons made later see the same press; that is how
        // one press makes fired reach 3.
        w.press();
        silent.update();
        EXPECT_EQ(sound.system().playingChannels(), 0);
        Button& unknown = makeButton("Missing.wav");
        unknown.update();
        EXPECT_EQ(sound.system().playingChannels(), 0);

        Button& clicking = makeButton("UIClick.wav");
        clicking.update();
        EXPECT_EQ(fired, 3);
        EXPECT_EQ(sound.system().playingChannels(), 1);
        mixer::Channel click = sound.lastEffectChannel();
        mixer::ChannelGroup group;
        ASSERT_EQ(click.getChannelGroup(group), mixer::Result::Ok);
        EXPECT_TRUE(group == sound.interfaceChannel());
        float volume = 0;
        click.getVolume(volume);
        // The component's 0.5 is multiplied by the effects volume, not set in its place.
        EXPECT_FLOAT_EQ(volume, 0.5f * sound.effectVolume());
        // Both interruptions come before the render; had either one caught the click, its position
        // would not advance.
        sound.pauseLevelChannels();
        sound.voiceChannel().stop();
        // Room for 100 frames of two samples, left and right.
        std::vector<float> out(200);
        sound.system().render(out.data(), 100);
        uint64_t heard = 0;
        click.getPosition(heard);
        EXPECT_EQ(heard, 100u) << "the click plays on";
        // Undoes the pause above before the world is torn down.
        sound.resumeLevelChannels();
    }
    Service<SoundManager>::install(nullptr);
}
