// The game controller on the game level "L1" of a small fixture (the
// interface's overlay, result screen and clock, the outside view, one
// station scene), driven frame by frame without a window.

#include <gtest/gtest.h>

#include "ecs/EntityInfo.h"
#include "game/basics/Line.h"
#include "game/controller/DayConductor.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/GameActions.h"
#include "game/hud/GameScripts.h"
#include "game/hud/Widgets.h"
#include "game/incidents/Festivals.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "level/Hierarchy.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Picking.h"

namespace {
class GameLevel : public testing::Test {
protected:
    GameLevel() : folder_("game"), world_("L1") {
        world_.timer().frameTime = 0.016;
        world_.start();
        // The cursor the overlay switches off and on.
        mouse_.add<BoxCollider>();
        ui::setMouse(&mouse_);
    }
    ~GameLevel() override {
        ui::setMouse(nullptr);
        GlobalGC::instance().stationHooks = savedHooks_;
    }

    GlobalGC& gc() { return GlobalGC::instance(); }
    // One frame of `dt` real seconds at the timer's game speed.
    void frame(double dt = 0.016) {
        FrameTimer& t = world_.timer();
        t.advance(dt, false);
        world_.frame();
    }
    // Frames until the controller's clock shows `hour`:`minute` (or the day ends).
    void runTo(int hour, int minute, double dt = 0.064) {
        world_.timer().gameSpeed = 4;
        for (int i = 0; i < 5000 && !gc().clock.dayEnd_; ++i) {
            if (gc().clock.hours_ == hour && gc().clock.minutes_ == minute) return;
            frame(dt);
        }
    }
    void runToMidnight() { runTo(99, 0); }
    int count(const std::string& scene, const std::string& archetype) {
        return int(entitiesOf(world_.scene(scene), archetype).size());
    }
    FadeOutBehaviour& overlay() { return gc().fade.entity->get<FadeOutBehaviour>(); }
    // A button in `scene` asking for `target`.
    Button& button(const std::string& scene, const std::string& type, const std::string& target) {
        Entity& e = createEntity(scene, false, "TestButton").get();
        Button& b = e.add<Button>();
        b.setAction(type, target);
        return b;
    }

    ScratchFolder folder_;
    // The game's own hooks come back for the next test of the process.
    StationDayHooks savedHooks_ = GlobalGC::instance().stationHooks;
    LevelWorld world_;
    Entity mouse_;
};

TEST_F(GameLevel, AGameStartsOnMondayMorningWithOnePairOfHandsBehindABlackOverlay) {
    EXPECT_FLOAT_EQ(gc().purse.money, 120.0f);
    EXPECT_EQ(gc().clock.dayCounter_, 0);
    EXPECT_EQ(gc().clock.hours_, 5);
    EXPECT_EQ(gc().clock.minutes_, 59);
    EXPECT_FALSE(gc().clock.dayEnd_);
    EXPECT_EQ(gc().atmosphere.lastTrack, "ZiruzoZovoBGM");
    ASSERT_TRUE(alive(gc().fade) && alive(gc().winScreen));
    EXPECT_FLOAT_EQ(overlay().alpha(), 1.0f);
    EXPECT_TRUE(overlay().slowFadeBack);
    EXPECT_FALSE(gc().hasCurrentStation());
    EXPECT_EQ(count("UIScene", "ClockHourHand"), 1);
    EXPECT_EQ(count("UIScene", "ClockMinuteHand"), 1);
    // The clock's texts: the time and the week day.
    auto& records = entitiesOf(world_.scene("UIScene"), "Clock").front()->get<FontComponent>().records;
    EXPECT_EQ(records.front().text, "05:45");
    EXPECT_EQ(records.back().text, "Monday");
    // The game opens with a one-second fade from black.
    for (int i = 0; i < 62; ++i) frame();
    EXPECT_GT(overlay().alpha(), 0.0f);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_LE(overlay().alpha(), 0.0f);
}

TEST_F(GameLevel, ADayRunsToMidnightThroughItsMusicAndEndsWithTheCutSceneAndTheResultScreen) {
    runTo(6, 0);
    auto& clockText = entitiesOf(world_.scene("UIScene"), "Clock").front()->get<FontComponent>().records.front();
    EXPECT_EQ(clockText.text, "06:00");
    runTo(10, 59);
    EXPECT_EQ(gc().atmosphere.lastTrack, "ZiruzoZovoBGM");
    runTo(11, 1);
    EXPECT_EQ(gc().atmosphere.lastTrack, "BGM_Afternoon");
    runTo(17, 1);
    EXPECT_EQ(gc().atmosphere.lastTrack, "BGM_Night");
    gc().purse.money = -30.0f;  // written directly, as the tutorial does
    runToMidnight();
    EXPECT_TRUE(gc().clock.dayEnd_);
    EXPECT_EQ(gc().clock.hours_, 0);
    EXPECT_EQ(gc().clock.dayCounter_, 1) << "Tuesday";
    EXPECT_EQ(gc().daysPlayed, 1);
    EXPECT_FLOAT_EQ(gc().purse.money, 0.0f);
    EXPECT_EQ(count("UIScene", "EndDayCutScene"), 1);
    // The overlay darkens at half speed with the cursor off, then holds black with it on.
    frame();
    EXPECT_FALSE(ui::mouseCollider()->isactive_);
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_TRUE(ui::mouseCollider()->isactive_);
    EXPECT_GE(overlay().alpha(), 1.0f);
    // The result screen comes to the middle of the view.
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(gc().winScreen.entity->get<Transform>().trans, (Vec4{0, 0, 0, 0}));
    // The clock stands still over the night.
    const int minute = gc().clock.minutes_;
    frame();
    EXPECT_EQ(gc().clock.minutes_, minute);
}

TEST_F(GameLevel, TheResultCardReportsOnlyTheStationsThatWereOpen) {
    // A station in each scene, named after it; the second opens after two days played.
    gc().stationHooks.stationName = [](Entity& e) { return e.info().handle.scene->name; };
    for (const char* scene : {"Sce1", "Sce2"}) {
        Entity& station = createEntity(scene, false, "TestStation").get();
        stationTable().lookup({"L1", scene}).stations.push_back(station.info().handle);
    }
    auto lines = [&] { return std::next(gc().winScreen.entity->get<FontComponent>().records.begin(), 3)->text; };
    for (int day = 1; day <= 2; ++day) {
        runToMidnight();
        ASSERT_TRUE(gc().clock.dayEnd_);
        frame();
        EXPECT_NE(lines().find("Sce1"), std::string::npos) << day;
        EXPECT_EQ(lines().find("Sce2") != std::string::npos, day >= openingDay("Sce2")) << lines();
        Button& next = button("UIScene", "GoNextDay", "SOut");
        next.action(next);
        frame();
    }
}

TEST_F(GameLevel, SevenDaysReachSundayAndWrapToMondayWithOnePairOfHands) {
    std::vector<int> weekdays;
    for (int day = 0; day < 7; ++day) {
        weekdays.push_back(gc().clock.dayCounter_);
        runToMidnight();
        ASSERT_TRUE(gc().clock.dayEnd_);
        // The result screen's button starts the next day.
        Button& next = button("UIScene", "GoNextDay", "SOut");
        next.action(next);
        EXPECT_FALSE(gc().clock.dayEnd_);
        EXPECT_EQ(gc().clock.hours_, 5);
        EXPECT_EQ(gc().clock.minutes_, 59);
        frame();
    }
    EXPECT_EQ(weekdays, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Day 3 opened the second station: a signboard each way. Day 7 would
    // open the third, which this level lacks: no board leads nowhere.
    auto boards = entitiesOf(world_.scene("Sce1"), "ChangeStation");
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0]->get<Button>().buttondata_, "Sce2");
    EXPECT_EQ(boards[0]->get<Transform>().trans, (Vec4{-53, 34, 0, 0}));
    ASSERT_EQ(count("Sce2", "ChangeStation"), 1);
    EXPECT_EQ(entitiesOf(world_.scene("Sce2"), "ChangeStation")[0]->get<Button>().buttondata_, "Sce1");
    EXPECT_EQ(gc().clock.dayCounter_, 0);
    EXPECT_EQ(gc().daysPlayed, 7);
    EXPECT_EQ(count("UIScene", "ClockHourHand"), 1);
    EXPECT_EQ(count("UIScene", "ClockMinuteHand"), 1);
    EXPECT_EQ(count("UIScene", "EndDayCutScene"), 0);
}

TEST_F(GameLevel, AFestivalHoldsThePeriodMusicOnlyUntilMidnight) {
    runTo(10, 30);
    gc().festivalFree[2] = false;
    runTo(11, 1);
    EXPECT_EQ(gc().atmosphere.lastTrack, "ZiruzoZovoBGM") << "no period music during a festival";
    runToMidnight();
    EXPECT_FALSE(gc().festivalRunning());
    Button& next = button("UIScene", "GoNextDay", "SOut");
    next.action(next);
    runTo(11, 1);
    EXPECT_EQ(gc().atmosphere.lastTrack, "BGM_Afternoon") << "the period music is back after the festival";
}

TEST_F(GameLevel, TheNextDayClearsTheDaysCountsAndAnEndedDayOnlyOnce) {
    StationRecord& r = stationTable().lookup({"L1", "Sce1"});
    int newDayCalls = 0;
    gc().stationHooks.newDay = [&](StationRecord&) { ++newDayCalls; };
    runToMidnight();
    r.population = 40;
    r.strandedCount = 7;
    r.today = {12, 80, 35};
    gc().purse.incomeTotal = 300;
    gc().purse.expenseTotal = 100;
    Button& a = button("UIScene", "GoNextDay", "SOut");
    Button& b = button("UIScene", "GoNextDay", "SOut");
    a.action(a);
    b.action(b);  // a second click in the same frame
    EXPECT_EQ(r.population, 0);
    EXPECT_EQ(r.strandedCount, 0u);
    EXPECT_EQ(r.today.trains + r.today.riders + r.today.visits, 0);
    EXPECT_EQ(gc().purse.incomeTotal, 0);
    EXPECT_EQ(gc().purse.expenseTotal, 0);
    EXPECT_EQ(newDayCalls, int(stationTable().records().size()));
    EXPECT_EQ(gc().daysPlayed, 1);
    // A click while the day runs starts nothing.
    runTo(9, 0);
    a.action(a);
    EXPECT_EQ(gc().clock.hours_, 9);
}

TEST_F(GameLevel, TheDaysConductorTakesOnlyTheWaysItsStageHasAndSavesOnceEachMorning) {
    int saves = 0;
    const std::function<void()> savedSave = gc().daySettled;
    gc().daySettled = [&] { ++saves; };
    DayConductor& c = dayConductor();
    const struct Step {
        DayAsk ask;
        bool moves;
        DayStage after;
    } evening[] = {
        {DayAsk::UnlockCutScene, false, DayStage::ResultCard},  // no cut scene before the leases
        {DayAsk::LeasePanel, true, DayStage::LeasePanel},
        {DayAsk::Midnight, false, DayStage::LeasePanel},
        {DayAsk::Morning, true, DayStage::Running},   // the morning passes on at once
        {DayAsk::Morning, false, DayStage::Running},  // a second tick starts no second day
    };
    EXPECT_FALSE(c.ask(DayAsk::Morning)) << "no morning while the day runs";
    EXPECT_FALSE(c.ask(DayAsk::LeasePanel));
    runToMidnight();
    EXPECT_EQ(c.stage(), DayStage::ResultCard);
    EXPECT_EQ(gc().history.size(), 1u);
    for (const Step& s : evening) {
        EXPECT_EQ(c.ask(s.ask), s.moves) << int(s.ask);
        EXPECT_EQ(c.stage(), s.after) << int(s.ask);
    }
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(gc().daysPlayed, 1);
    EXPECT_FALSE(gc().clock.dayEnd_);
    // An evening the clock says has ended (a game continued at its result
    // card) leads to its morning as any other.
    gc().clock.dayEnd_ = true;
    EXPECT_TRUE(c.ask(DayAsk::Morning));
    EXPECT_EQ(saves, 2);
    gc().daySettled = savedSave;
}

TEST_F(GameLevel, TheCutScenesButtonGoesBeforeTheOverlayIsBlackAndTheChangeStillRuns) {
    runToMidnight();
    for (int i = 0; i < 80; ++i) frame();  // the day's end is black
    Entity* cut = entitiesOf(world_.scene("UIScene"), "EndDayCutScene").front();
    Button& b = cut->add<Button>();
    b.setAction("RemoveCutScene", "Sce1");
    b.action(b);
    frame();  // the button's entity is destroyed at the end of this update
    EXPECT_EQ(count("UIScene", "EndDayCutScene"), 0);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(world_.scene("Sce1").active);
    EXPECT_TRUE(world_.scene("Sce1").visible);
    EXPECT_FALSE(world_.scene("UIScene").visible == false);
    EXPECT_FALSE(overlay().pendingSceneChange.pending);
}

TEST_F(GameLevel, SceneChangeRequestsCollideAndRunOnceAtBlack) {
    for (int i = 0; i < 80; ++i) frame();  // the opening fade is over
    ASSERT_LE(overlay().alpha(), 0.0f);
    overlay().setAlpha(0.0f);
    Button& first = button("SOut", "ChangeScene", "Sce1");
    Button& second = button("SOut", "ChangeScene", "UIScene");
    first.action(first);
    second.action(second);
    EXPECT_EQ(overlay().pendingSceneChange.target, "Sce1");
    // 32 updates of 0.016 s at speed 2.0 make 1.024; the change runs in the 33rd.
    for (int i = 0; i < 32; ++i) frame();
    EXPECT_NEAR(overlay().alpha(), 1.024f, 1e-4);
    EXPECT_TRUE(overlay().pendingSceneChange.pending);
    EXPECT_FALSE(world_.scene("Sce1").active);
    frame();
    EXPECT_FALSE(overlay().pendingSceneChange.pending);
    EXPECT_TRUE(world_.scene("Sce1").active && world_.scene("Sce1").visible);
    EXPECT_FALSE(world_.scene("SOut").visible) << "the asking button's scene is hidden";
    EXPECT_TRUE(world_.scene("SOut").active) << "hidden, still simulated";
    // Brightening at full speed.
    for (int i = 0; i < 33; ++i) frame();
    EXPECT_LE(overlay().alpha(), 0.0f);
}

TEST_F(GameLevel, ALevelChangeDuringTheEndOfDayFadeLeavesTheCursorClicking) {
    runToMidnight();
    frame();
    ASSERT_FALSE(ui::mouseCollider()->isactive_);
    Levels::instance().changeLevel("L1");
    frame();
    EXPECT_TRUE(ui::mouseCollider()->isactive_);
    EXPECT_FALSE(gc().clock.dayEnd_);
    EXPECT_EQ(gc().daysPlayed, 0);
}

// The menu's backdrop runs its own trains and cars: a festival of the game
// left behind must not keep their Christmas pace.
TEST_F(GameLevel, LeavingTheGameEndsItsFestivalForTheMenusBackdrop) {
    runTo(10, 30);
    gc().festivalFree[festivals::kChristmas] = false;
    ASSERT_TRUE(station::christmas());
    Levels::instance().changeLevel("LM");
    frame();
    EXPECT_FALSE(station::christmas());
    EXPECT_FALSE(gc().festivalRunning());
}

TEST_F(GameLevel, TheStationOnViewGetsStatusLinesAndTheCrowdItsVolume) {
    StationRecord& r = stationTable().lookup({"L1", "Sce1"});
    Entity& station = createEntity("Sce1", false, "Station").get();
    r.stations.push_back(station.info().handle);
    gc().SetCurrentStation("L1", "Sce1");
    ASSERT_TRUE(gc().hasCurrentStation());
    r.happiness = 0.3f;
    gc().clock.hoursArr_[7].peak_ = true;
    gc().atmosphere.statusLast = world_.timer().gameTime - 11.0;  // the last line is more than 10 s old
    runTo(6, 5);
    ASSERT_FALSE(gc().atmosphere.statusMessages.empty());
    EXPECT_EQ(gc().atmosphere.statusMessages.back().text, "Station is in DANGER!");
    // The peak's line once the last line's mark has gone, 10 s after it.
    runTo(7, 30);
    EXPECT_EQ(gc().atmosphere.statusMessages.back().text, "It's peak hour now!");
    // The scene agent registered itself with its record.
    Entity* agent = entitiesOf(world_.scene("Sce1"), "SceneAgent").front();
    EXPECT_EQ(r.controller.id, agent->info().handle.id);

    const std::pair<int, float> volumes[] = {{5, 0.0f},  {10, 0.0f}, {11, 0.3f}, {30, 0.3f}, {10, 0.3f},
                                             {31, 0.5f}, {50, 0.5f}, {51, 0.8f}, {0, 0.8f}};
    gc().atmosphere.crowdVolume = 0.0f;
    for (auto [population, volume] : volumes) {
        r.population = population;
        frame();
        EXPECT_FLOAT_EQ(gc().atmosphere.crowdVolume, volume) << population;
    }
    gc().SetCurrentStation("L1", "SOut");
    frame();
    EXPECT_FLOAT_EQ(gc().atmosphere.crowdVolume, 0.0f);
}

TEST_F(GameLevel, AddMoneyShowsItsLabelInTheInterface) {
    world_.timer().gameTime = 10.0;
    EXPECT_TRUE(AddMoney(25));
    EXPECT_FALSE(AddMoney(-1000));
    auto labels = entitiesOf(world_.scene("UIScene"), "MoneyUIFeedback");
    ASSERT_EQ(labels.size(), 1u);
    Entity& label = *labels.front();
    EXPECT_EQ(label.get<FontComponent>().records.front().text, "+$25");
    EXPECT_EQ(label.get<FontComponent>().records.front().colour, (Colour{0, 1, 0, 1}));
    EXPECT_TRUE(label.get<DestroyByTime>().fadeText);
    EXPECT_EQ(label.get<Transform>().trans, (Vec4{15, -34.25f, -1, 0}));
    EXPECT_GT(label.get<Transform>().vel.y, 0.0f);
    EXPECT_FLOAT_EQ(gc().purse.money, 145.0f);
    // The interface shows the purse, truncated.
    frame();
    gc().purse.money = -3.7f;
    frame();
    auto& money = entitiesOf(world_.scene("UIScene"), "MoneyDisplay").front()->get<FontComponent>().records.front();
    EXPECT_EQ(money.text, "$-3");
}

TEST_F(GameLevel, TheInterfaceHappinessBarFollowsTheStationOnView) {
    Entity& bar = *entitiesOf(world_.scene("UIScene"), "HappinessBar").front();
    Transform& t = bar.get<Transform>();
    frame();
    EXPECT_FLOAT_EQ(t.sca.x, 0.0f) << "no station on view";
    EXPECT_EQ(bar.get<Sprite>().colour, (Colour{1, 0, 0, 1}));
    StationRecord& r = stationTable().lookup({"L1", "Sce1"});
    Entity& station = createEntity("Sce1", false, "Station").get();
    r.stations.push_back(station.info().handle);
    gc().SetCurrentStation("L1", "Sce1");
    r.happiness = 0.25f;
    frame();
    EXPECT_FLOAT_EQ(t.sca.x, 2.0f);
    EXPECT_FLOAT_EQ(t.trans.x, -48.0f);
    EXPECT_EQ(bar.get<Sprite>().colour, (Colour{0.75f, 0.25f, 0, 1}));
    // Standing still over the night.
    runToMidnight();
    r.happiness = 1.0f;
    t.rot = 0.4f;
    frame();
    EXPECT_FLOAT_EQ(t.sca.x, 2.0f);
    EXPECT_FLOAT_EQ(t.rot, 0.0f);
}
}  // namespace
