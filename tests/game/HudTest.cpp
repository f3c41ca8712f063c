// The head-up widgets' rules on single entities: readouts, the end-of-day
// lines, the station-button bars, lamps, clouds and timed labels.

#include <gtest/gtest.h>

#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/GameScripts.h"
#include "game/hud/Widgets.h"
#include "level/Hierarchy.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/Button.h"

namespace {
// The readout cuts the fraction toward zero and puts the minus after the dollar sign: -3.7 gives
// "$-3", and -0.5 gives "$0" without a sign. The result screen puts the minus first, as in "-$20".
TEST(HudTest, TextsOfTheReadoutsAndTheResultScreen) {
    const std::pair<float, const char*> money[] = {
        {12.9f, "$12"}, {-3.7f, "$-3"}, {0.0f, "$0"}, {-0.5f, "$0"}, {120.0f, "$120"}};
    for (auto [m, text] : money) EXPECT_EQ(MoneyUIBehaviour::moneyText(m), text) << m;

    EXPECT_EQ(WinScreenBehaviour::moneyText(-20), "-$20");
    EXPECT_EQ(WinScreenBehaviour::moneyText(0), "$0");
    EXPECT_EQ(WinScreenBehaviour::moneyText(35), "$35");

    // The end-of-day line and the status line at the same happiness.
    const struct {
        // A limit belongs to the band above it. The two texts part at the lower limit: the suffix
        // changes at 0.25 and the status at 0.35, so 0.3 reads "could do better" while the status
        // still says DANGER.
        float h;
        const char* suffix;
        const char* status;
    } ratings[] = {
        {0.0f, " is in danger!!`", "Station is in DANGER!"},
        {0.249f, " is in danger!!`", "Station is in DANGER!"},
        {0.25f, " could do better.`", "Station is in DANGER!"},
        {0.3f, " could do better.`", "Station is in DANGER!"},
        {0.35f, " could do better.`", "Station could do better."},
        {0.749f, " could do better.`", "Station could do better."},
        {0.75f, " is doing well!`", "Station is doing good! Keep it up!"},
        {1.0f, " is doing well!`", "Station is doing good! Keep it up!"},
    };
    for (const auto& r : ratings) {
        EXPECT_STREQ(WinScreenBehaviour::suffixFor(r.h), r.suffix) << r.h;
        EXPECT_STREQ(Atmosphere::statusFor(r.h), r.status) << r.h;
    }
    const std::pair<float, Colour> colours[] = {{0.0f, {1, 0, 0, 1}}, {0.5f, {0.5f, 0.5f, 0, 1}}, {1.0f, {0, 1, 0, 1}}};
    for (auto [s, c] : colours) EXPECT_EQ(HappinessBarBehaviour::colourFor(s), c) << s;
}

// Members are built in the order they are declared, so the hooks are copied before the world is
// built and started. The destructor's body puts them back while the world still exists, and the
// folder goes last.
class HudWorld : public testing::Test {
protected:
    HudWorld() : folder_("game"), world_("L1") { world_.start(); }
    ~HudWorld() override { GlobalGC::instance().stationHooks = savedHooks_; }
    Entity& make(const std::string& scene) { return createEntity(scene, false, "Widget").get(); }
    void step(double dt) {
        world_.timer().advance(dt, false);
        world_.frame();
    }
    ScratchFolder folder_;
    StationDayHooks savedHooks_ = GlobalGC::instance().stationHooks;  // the game's own, back afterwards
    LevelWorld world_;
};

TEST_F(HudWorld, AStationButtonsBarCentresOnItsOffsetAndShrinksToTheLeft) {
    // The button to "Sce1" in the outside view, with its bar as a child.
    Entity& button = make("SOut");
    button.add<Transform>();
    button.add<Button>().buttondata_ = "Sce1";
    button.add<ParentComponent>();
    Entity& bar = make("SOut");
    HappinessBarBehaviour& b = bar.add<HappinessBarBehaviour>();
    attachChild(button, bar, "Bar");
    bar.get<RelativeTransform>().reltrans = {10, 3, 0, 0};
    bar.add<Sprite>();
    bar.initComponents();
    step(0.016);  // no station yet: the bar keeps its scale, and remembers its anchor
    EXPECT_FLOAT_EQ(b.originalPos.x, 2.0f);
    EXPECT_FALSE(alive(b.cachedStation));

    // The record's key is the level and the scene named in the button's data. The station is a
    // bare entity, so its handle is entered by hand for the bar to find.
    StationRecord& r = stationTable().lookup({"L1", "Sce1"});
    Entity& station = createEntity("Sce1", false, "Station").get();
    r.stations.push_back(station.info().handle);
    step(0.016);
    ASSERT_TRUE(alive(b.cachedStation));
    // The left edge stays at the anchor, 10 - 8 = 2, while the centre follows the scale: x = 2 + 8
    // * h, which is 10 at full happiness and 6 at a half.
    const std::pair<float, float> cases[] = {{1.0f, 10.0f}, {0.5f, 6.0f}};
    for (auto [h, x] : cases) {
        r.happiness = h;
        step(0.016);
        EXPECT_FLOAT_EQ(bar.get<RelativeTransform>().relsca.x, h * 8.0f) << h;
        EXPECT_FLOAT_EQ(bar.get<RelativeTransform>().reltrans.x, x) << h;
    }
}

TEST_F(HudWorld, TheInterfaceBarsFaceChangesWithTheHappinessOfTheStationOnView) {
    Entity& bar = make("UIScene");
    HappinessBarBehaviour& b = bar.add<HappinessBarBehaviour>();
    b.inUIScene = true;
    bar.add<Sprite>();
    Entity& face = createEntity("UIScene", false, "Face").get();
    // The face needs this archetype name before the bar is initialised, since the bar must hold a
    // live handle to it straight after.
    face.info().archetypeName = "HappinessFace";
    face.add<Sprite>().setAnimation("FaceNeutral");
    face.initComponents();
    bar.initComponents();
    ASSERT_TRUE(alive(b.face));

    StationRecord& r = stationTable().lookup({"L1", "Sce1"});
    Entity& station = createEntity("Sce1", false, "Station").get();
    r.stations.push_back(station.info().handle);
    GlobalGC& gc = GlobalGC::instance();
    gc.SetCurrentStation("L1", "Sce1");
    // The levels of the status lines: sad below 0.35, happy from 0.75.
    const std::pair<float, const char*> cases[] = {{1.0f, "FaceHappy"},    {0.75f, "FaceHappy"}, {0.74f, "FaceNeutral"},
                                                   {0.35f, "FaceNeutral"}, {0.34f, "FaceSad"},   {0.02f, "FaceSad"}};
    // Both limits belong to the happier face. The last case leaves the happiness at 0.02, and the
    // means further down build on that value.
    for (auto [h, picture] : cases) {
        r.happiness = h;
        step(0.016);
        EXPECT_EQ(face.get<Sprite>().currAnimation, picture) << h;
        EXPECT_TRUE(face.get<Sprite>().visible) << h;
    }
    // Outside, where no station is on view, the bar shows the stations open
    // today together: Eastmere alone, then with Pinewell once it has opened.
    gc.SetCurrentStation("L1", "SOut");
    StationRecord& pinewell = stationTable().lookup({"L1", "Sce2"});
    pinewell.stations.push_back(createEntity("Sce2", false, "Station").get().info().handle);
    pinewell.happiness = 0.5f;
    // Pinewell is in the table on both passes but counts only in the second: the mean goes from
    // 0.02 to (0.02 + 0.5) / 2 = 0.26. That is still below 0.35, so the face stays sad.
    for (auto [days, mean] : {std::pair{0, 0.02f}, std::pair{3, 0.26f}}) {
        gc.daysPlayed = days;
        step(0.016);
        EXPECT_NEAR(bar.get<Transform>().sca.x, 8.0f * mean, 1e-5f) << days;
        EXPECT_TRUE(face.get<Sprite>().visible) << days;
        EXPECT_EQ(face.get<Sprite>().currAnimation, "FaceSad") << days;
    }
    // GlobalGC outlives the test and the fixture restores just the hooks, so the day count is put
    // back here.
    gc.daysPlayed = 0;
}

TEST_F(HudWorld, LampsRunTheirAnimationOnceEachWayWithTheHour) {
    GlobalGC& gc = GlobalGC::instance();
    struct Case {
        int initHour;
        bool on;
        int frame;
        bool reverse;
    } cases[] = {{18, true, 0, false}, {17, false, 0, true}, {0, false, 0, true}};
    for (const Case& c : cases) {
        // The hour is set before initComponents, where a lamp picks its state: at 18 it is lit and
        // runs forward, at 17 and at 0 it is off and runs in reverse.
        gc.clock.hours_ = c.initHour;
        Entity& lamp = make("SOut");
        LampPostBehaviour& l = lamp.add<LampPostBehaviour>();
        lamp.initComponents();
        EXPECT_EQ(l.switchedOn, c.on) << c.initHour;
        EXPECT_EQ(l.switchedOff, !c.on) << c.initHour;
        EXPECT_EQ(lamp.get<Sprite>().reverse, c.reverse) << c.initHour;
        EXPECT_TRUE(lamp.get<Sprite>().playingOnce);
    }
    gc.clock.hours_ = 17;
    Entity& lamp = make("SOut");
    LampPostBehaviour& l = lamp.add<LampPostBehaviour>();
    lamp.initComponents();
    gc.clock.hours_ = 18;
    l.update();
    EXPECT_TRUE(l.switchedOn);
    // The index imitates a run in progress; starting the animation again would show as a change
    // from 3.
    lamp.get<Sprite>().currFrameIndex = 3;  // the run went on
    l.update();
    EXPECT_EQ(lamp.get<Sprite>().currFrameIndex, 3) << "a lit lamp starts nothing more";
}

TEST_F(HudWorld, ACloudWrapsAroundTheViewForEver) {
    Entity& cloud = make("SOut");
    Transform& t = cloud.add<Transform>();
    t.sca = {10, 3, 0, 0};
    t.speed = 5;
    cloud.add<CloudBehaviour>();
    cloud.initComponents();
    EXPECT_NEAR(t.trans.x, -83.64f, 1e-4);
    EXPECT_NEAR(t.target.x, 93.64f, 1e-4);
    // The target is 83.64 plus the cloud's scale of 10. At 83.7 the cloud is past 83.64 but short
    // of the target, so it is sent back before it can arrive and stop.
    t.trans.x = 83.7f;
    cloud.get<CloudBehaviour>().update();
    EXPECT_NEAR(t.trans.x, -83.64f, 1e-4);
    EXPECT_TRUE(t.moving);
}

TEST_F(HudWorld, ATimedLabelFadesAndGoesAfterItsLifetime) {
    Entity& e = make("UIScene");
    e.add<Sprite>();
    DestroyByTime& d = e.add<DestroyByTime>();
    d.lifeTime_ = 2.0f;
    d.reduceAlpha_ = true;
    e.initComponents();
    // The id is kept because e and d must not be used once the label is gone; from then on
    // liveEntity alone is asked.
    const int32_t id = e.info().handle.id;
    // Twenty steps of 0.05 make 1.0 of the 2.0 seconds, so the alpha is 1 - 1.0 / 2.0 = 0.5.
    // Nineteen more make 1.95, when the label must still live.
    for (int i = 0; i < 20; ++i) step(0.05);
    EXPECT_NEAR(e.get<Sprite>().colour.a, 0.5f, 1e-4);
    for (int i = 0; i < 19; ++i) step(0.05);
    EXPECT_NE(liveEntity(id), nullptr);
    // Two steps are given because forty rounded steps of 0.05 need not add up to exactly 2.0.
    step(0.05);
    step(0.05);
    EXPECT_EQ(liveEntity(id), nullptr);

    // A lifetime of 0 goes in the first update in which game time passed.
    Entity& quick = make("UIScene");
    quick.add<DestroyByTime>();
    quick.initComponents();
    const int32_t quickId = quick.info().handle.id;
    step(0.0);
    EXPECT_NE(liveEntity(quickId), nullptr);
    step(0.016);
    EXPECT_EQ(liveEntity(quickId), nullptr);
}

TEST_F(HudWorld, TheSceneryTakesTheNightTintByTheClock) {
    Entity& e = make("SOut");
    e.add<Sprite>();
    // The script is made by name and comes back as its base type, so the cast holds only while the
    // name and the class written here match.
    TransitionToNight& night =
        static_cast<TransitionToNight&>(*e.add<ScriptComponent>().addScript("TransitionToNight"));
    Json::Value settings;
    settings["NightValue"]["r"] = 0.2;
    settings["NightValue"]["g"] = 0.2;
    settings["NightValue"]["b"] = 0.4;
    settings["NightValue"]["a"] = 1.0;
    night.Deserialize(settings);
    night.Init();
    // Half way from white to the night colour: 1 + (0.2 - 1) * 0.5 = 0.6 for red and green, and 1
    // + (0.4 - 1) * 0.5 = 0.7 for blue.
    const Colour c = night.colourAt(12, 0.5f);
    EXPECT_NEAR(c.r, 0.6f, 1e-6);
    EXPECT_NEAR(c.g, 0.6f, 1e-6);
    EXPECT_NEAR(c.b, 0.7f, 1e-6);
    EXPECT_NEAR(c.a, 1.0f, 1e-6);
}
}  // namespace
