// The tutorial level: the highlight, the clock, the intro, the guide's steps
// and the tutorial's own forms of the game's actions, on the game's own
// tutorial data.
#include <gtest/gtest.h>

#include "game/shop/BlockBehaviour.h"
#include "game/shop/ShopBuilding.h"
#include "game/shop/ShutterBehaviour.h"
#include "game/tutorial/TutorialActions.h"
#include "game/tutorial/TutorialLevel.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/TutorialWorld.h"
#include "level/ObjectFactory.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"

namespace {
// A null entity or one without a sprite reads as "?", so a wrong highlight fails the comparison
// with readable text instead of dereferencing a null pointer.
std::string layerOf(Entity* e) { return e && e->has<Sprite>() ? e->get<Sprite>().layerName : "?"; }
std::string nameOf(const EntityHandle& h) { return alive(h) ? h.entity->info().archetypeName : "(none)"; }

// Finds the i-th live "Block" in the order of the tutorial's entity list, counting from 0. The
// counter stands last in the condition, so it moves on just for entities that passed the first two
// tests: row(1) is the second block, whatever else stands between. The loop runs on to the end of
// the list, but by then the counter has passed i and nothing overwrites the find.
Entity& row(int i) {
    Entity* e = nullptr;
    int k = 0;
    for (const EntityHandle& h : tutorial().entities)
        if (alive(h) && h.entity->info().archetypeName == "Block" && k++ == i) e = h.entity;
    EXPECT_NE(e, nullptr) << "row " << i;
    return *e;
}
}  // namespace

TEST(Tutorial, TheHighlightOperationsFindTheirElementOrLeaveTheHighlightAsItIs) {
    TutorialWorld w;
    ASSERT_EQ(nameOf(tutorial().highlighted), "BuildUI") << "the first element at load";
    Entity& build = row(1);
    Entity* firstPlot = build.get<BlockBehaviour>().plot(0);
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* highlighted;  // its archetype afterwards
    };
    // The cases build on one another: each starts from the highlight the one before it left. That
    // is how a failed search is checked: the unknown name must still read "Station", and the
    // picture that is not shown must still leave a "Button".
    const Case cases[] = {
        {"by name", [] { highlight("Station"); }, "Station"},
        {"a name nobody has", [] { highlight("NoSuchThing"); }, "Station"},
        {"by name and picture", [] { highlightByAnimation("Button", "Minus"); }, "Button"},
        {"a picture it does not show", [] { highlightByAnimation("Button", "VolumeUp"); }, "Button"},
        {"a row's plot, where it stands", [] { highlight("emptyshop"); }, "emptyshop"},
        {"on a layer", [] { highlightOnLayer("UIMenuDisplay", "VendingMachine"); }, "VendingMachine"},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(nameOf(tutorial().highlighted), c.highlighted) << c.what;
    }
    highlight("emptyshop");
    EXPECT_EQ(tutorial().highlighted.entity, firstPlot) << "the first plot of the first row with empty plots";
    // The element left behind goes to the given layer, the new one on top.
    highlight("TestBuildUI");
    // Kept before the highlight moves on, because the handle then names the vending machine and no
    // longer leads to the button.
    Entity* button = tutorial().highlighted.entity;
    highlightOnLayer("UIMenuDisplay2", "VendingMachine");
    EXPECT_EQ(layerOf(button), "UIMenuDisplay2");
    EXPECT_EQ(layerOf(tutorial().highlighted.entity), "Tutorial3");
    // A plot's parent is its row.
    highlight("emptyshop");
    // The highlight is a plot of row(1), so that row's collider tells whether the call reached the
    // parent. Switching it on and off again checks both directions.
    enableHighlightParent(true);
    EXPECT_TRUE(w.clickable(build));
    enableHighlightParent(false);
    EXPECT_FALSE(w.clickable(build));
    // A plot built over is gone from the search: the next one is found.
    build.get<BlockBehaviour>().ReplacePlot(0, "VendingMachineOP");
    w.frame();
    highlight("emptyshop");
    EXPECT_EQ(tutorial().highlighted.entity, build.get<BlockBehaviour>().plot(1));
}

TEST(Tutorial, StartsAGameOfItsOwnWithNothingOfAnEarlierOne) {
    // What a game played before leaves in the controller and the tables.
    GlobalGC& gc = GlobalGC::instance();
    gc.purse.incomeTotal = 500;
    gc.purse.expenseTotal = 70;
    gc.festivalFree.fill(false);
    stationTable().lookup({"L1", "Sce1"});
    TutorialWorld w;
    EXPECT_EQ(gc.purse.incomeTotal, 0);
    EXPECT_EQ(gc.purse.expenseTotal, 0);
    EXPECT_TRUE(gc.festivalFree[0]);
    EXPECT_EQ(stationTable().find({"L1", "Sce1"}), nullptr);
}

TEST(Tutorial, TheClockStartsAtTenAtNightRunsAMinuteInAThirdOfASecondAndWrapsWithoutADayEnd) {
    TutorialWorld w;
    TutorialClock& c = tutorial().clock;
    EXPECT_EQ(c.hour, 22);
    EXPECT_EQ(c.minute, 0);
    struct Case {
        double at;  // seconds of game time
        int hour, minute;
        const char* text;
    };
    // A minute turns once more than a third of a second has passed since the last.
    const Case cases[] = {
        {0.30, 22, 0, "22:00"},
        {0.36, 22, 1, "22:00"},
        {14 * 0.3501, 22, 14, "22:00"},
        {15 * 0.3501, 22, 15, "22:15"},
    };
    // The times must rise, since runTo only moves forward. A minute takes at most 21 frames, 21/60
    // = 0.35 s, so 0.3501 s a minute lands just after the turn: 14 minutes are done by 4.9 s and
    // the check comes at 4.9014 s. The text follows in quarters, which is why minute 14 still
    // reads 22:00 and minute 15 reads 22:15.
    for (const Case& k : cases) {
        w.runTo(k.at);
        EXPECT_EQ(c.hour, k.hour) << k.at;
        EXPECT_EQ(c.minute, k.minute) << k.at;
        EXPECT_EQ(c.text(), k.text) << k.at;
    }
    // Midnight: the hour wraps to 0 and the night goes on.
    while (!(c.hour == 0 && c.minute == 0) && w.now() < 60.0) w.frame();
    EXPECT_EQ(c.text(), "00:00");
    // 120 minutes of a third of a second, each turning on the frame that
    // passes it: 20 or 21 frames of 1/60 s.
    EXPECT_GE(w.now(), 120 * 20 / 60.0);
    // At 20 frames a minute the 120 minutes take 40 s, at 21 frames 42 s. The small extra allows
    // for rounding in the summed frame times.
    EXPECT_LE(w.now(), 120 * 21 / 60.0 + 1e-6);
    w.frames(30);
    EXPECT_EQ(c.hour, 0);
    EXPECT_FALSE(GlobalGC::instance().clock.dayEnd_) << "no end of the day in the tutorial";
    EXPECT_EQ(c.peak[7] + c.peak[8] + c.peak[9] + c.peak[18] + c.peak[19] + c.peak[20], 6);
    // Set to six in the morning, it reads six o'clock, not a quarter of the night before.
    w.frames(20 * 50);
    c.setTime(6, 0);
    w.frame();
    EXPECT_EQ(c.text(), "06:00");
}

TEST(Tutorial, TheClockMovesOnToATimeOfTheNightButNeverBack) {
    TutorialWorld w;
    TutorialClock& c = tutorial().clock;
    struct Case {
        int hour, minute;  // the clock
        int toHour, toMinute;
        const char* text;  // after
    };
    const Case cases[] = {
        {22, 10, 22, 30, "22:30"},  // on, within the night
        {0, 5, 22, 30, "00:00"},    // past midnight: 22:30 lies behind
        {23, 0, 22, 30, "23:00"},
        {1, 0, 6, 0, "06:00"},      // on to the morning
    };
    for (const Case& k : cases) {
        c.setTime(k.hour, k.minute);
        c.advanceTo(k.toHour, k.toMinute);
        EXPECT_EQ(c.text(), k.text) << k.hour << ":" << k.minute << " to " << k.toHour << ":" << k.toMinute;
    }
}

TEST(Tutorial, TheIntroCaptionsThenThePictureAndTheGuideMadeOnce) {
    TutorialWorld w;
    // Reads the first text record afresh at each call, so the same lambda follows the caption
    // while the intro goes on.
    auto caption = [] { return tutorial().cutScene.entity->get<FontComponent>().records.front().text; };
    auto picture = [] { return tutorial().cutScene.entity->get<Sprite>().visible; };
    auto guides = [&] { return entitiesOf(w.scene("UIScene"), "TutGuy").size(); };
    w.runTo(1.0);
    EXPECT_EQ(caption(), "I lost my job...");
    EXPECT_FALSE(picture());
    EXPECT_EQ(guides(), 0u);
    w.runTo(3.0);
    EXPECT_EQ(caption(), "Until...");
    w.runTo(4.1);
    EXPECT_EQ(caption(), "");
    EXPECT_TRUE(picture());
    EXPECT_EQ(guides(), 1u);
    EXPECT_EQ(tutorialStep(), 0);
    w.runTo(8.0);
    EXPECT_EQ(guides(), 1u) << "made once";
    // at(0) throws when the scene has no such button, which fails the test here instead of reading
    // from an empty list.
    Entity* button = entitiesOf(w.scene("CutScene"), "CutSceneButton").at(0);
    EXPECT_TRUE(w.clickable(*button));
    EXPECT_FALSE(w.clickable(*bubble())) << "the guide speaks once the cut-scene is left";
}

// Data without the guide's archetype: the intro ends without him and says
// so, instead of stopping the game.
TEST(Tutorial, TheIntroWithoutTheGuidesArchetypeGoesOnWithOneLine) {
    TutorialWorld w;
    ObjectFactory::instance().archetypes.erase("TutGuy");
    testing::internal::CaptureStdout();
    w.runTo(4.5);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("No archetype \"TutGuy\" (Data/Archetypes/TutGuy.json is missing or was not read): nothing "
                       "made in scene \"UIScene\"\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(entitiesOf(w.scene("UIScene"), "TutGuy").empty());
    EXPECT_FALSE(alive(tutorial().guide));
}

// In the tutorial the cut-scene's button takes the cut-scene away and
// starts no day: no second pair of hands, no shop made clickable.
TEST(Tutorial, LeavingTheCutSceneStartsNoDay) {
    TutorialWorld w;
    w.skipIntro();
    GlobalGC& gc = GlobalGC::instance();
    // Both counts are taken before the click and compared afterwards, so the test does not depend
    // on how many days or clock hands the level loads with.
    const int days = gc.daysPlayed;
    const size_t hands = entitiesOf(w.scene("UIScene"), "ClockHourHand").size();
    Entity* button = entitiesOf(w.scene("CutScene"), "CutSceneButton").at(0);
    w.click(*button);
    // Two seconds of game time, so that a day start spread over several frames would have shown by
    // the checks below.
    w.frames(120);
    EXPECT_EQ(gc.daysPlayed, days);
    EXPECT_EQ(entitiesOf(w.scene("UIScene"), "ClockHourHand").size(), hands);
    EXPECT_TRUE(entitiesOf(w.scene("CutScene"), "CutSceneButton").empty());
    EXPECT_TRUE(w.scene("SOut").visible) << "the outside view is shown";
    EXPECT_FALSE(w.clickable(row(0))) << "the station's rows stay shut";
    EXPECT_TRUE(w.clickable(*bubble())) << "and the guide can be clicked on";
}

TEST(Tutorial, TheTrainCapacityCostsAHundredAndGivesTwenty) {
    // One short of the price and exactly the price: the purse may be emptied to 0 but not
    // overdrawn. A new world for each purse keeps one round's purchase out of the other.
    for (float purse : {99.0f, 100.0f}) {
        TutorialWorld w;
        w.skipIntro();
        w.money() = purse;
        Entity& capacity = *panelChild(*displayChild(*tutorial().station.entity), 0);
        ASSERT_EQ(capacity.get<Button>().buttontype_, "IncreaseTrainCap");
        w.click(capacity);
        if (purse < 100.0f) {
            EXPECT_FLOAT_EQ(w.money(), 99.0f);
            EXPECT_EQ(w.station().trainCapacity_, 5);
            EXPECT_FALSE(tutorial().firstTrain.armed);
            EXPECT_FALSE(alive(w.station().currentTrain_));
        } else {
            EXPECT_FLOAT_EQ(w.money(), 0.0f);
            // The capacity is set to 20, not raised by 20: from 5 it would otherwise read 25.
            EXPECT_EQ(w.station().trainCapacity_, 20);
            EXPECT_TRUE(tutorial().firstTrain.armed);
            ASSERT_TRUE(alive(w.station().currentTrain_));
            EXPECT_EQ(tutorial().highlighted.entity, w.station().currentTrain_.entity);
            Entity* shop = row(0).get<BlockBehaviour>().plot(0);
            EXPECT_NE(shutterOf(*shop), nullptr) << "the shop the night closes has its shutter";
        }
    }
}

TEST(Tutorial, TheTutorialLeaseNeedsTheFastFoodAndTheVendingMachineAndThePurse) {
    struct Case {
        bool fastFood, vending;
        float purse;
        bool goesOn;
    };
    const Case cases[] = {{true, true, 380, true},
                          {true, false, 380, false},
                          {false, true, 380, false},
                          {true, true, 10, false},
                          {false, false, 380, false}};
    for (const Case& c : cases) {
        TutorialWorld w;
        w.skipIntro();
        // Step 9 is entered directly instead of being played up to. The panel whose tick is
        // clicked below has to exist after that, so the assertion ends the test if it does not.
        tutorialSteps::enterStep(9, nullptr);
        setTutorialStep(9);
        ASSERT_TRUE(alive(tutorial().leasePanel));
        LeaseManager& m = LeaseManager::instance();
        if (c.fastFood) m.toggle(1);
        if (c.vending) m.toggle(7);
        if (!c.fastFood && !c.vending) m.toggle(2);  // the wrong lease
        w.money() = c.purse;
        // Read before the click, because the expected purse is worked out from it: when the lease
        // goes through, 380 must drop by this total, and in a refused case the purse must stay as
        // it was.
        const int total = m.totalCost();
        Entity* tick = nullptr;
        // panelChild gives null past the last child, which ends the loop.
        for (size_t i = 0; Entity* child = panelChild(*tutorial().leasePanel.entity, i); ++i)
            if (child->info().archetypeName == "TickButton") tick = child;
        ASSERT_NE(tick, nullptr);
        ASSERT_EQ(tick->get<Button>().buttontype_, "CloseLeaseTut");
        w.click(*tick);
        const std::string what = std::to_string(c.fastFood) + std::to_string(c.vending) + " " + std::to_string(c.purse);
        EXPECT_EQ(tutorialStep() == 13, c.goesOn) << what;
        EXPECT_EQ(tutorialDim(), !c.goesOn) << what;
        EXPECT_FLOAT_EQ(w.money(), c.goesOn ? c.purse - float(total) : c.purse) << what;
        if (c.goesOn) {
            EXPECT_EQ(tutorial().clock.hour, 6);
            EXPECT_TRUE(m.running(1) && m.running(7));
        }
    }
}

TEST(Tutorial, TheBubbleIsShutAtTwelveAndATrainComesAtTwentyFourWheneverNoneStands) {
    TutorialWorld w;
    w.skipIntro();
    setTutorialStep(12);
    // Opened on purpose first, so that the closed bubble after the frame is the work of step 12
    // and not its starting state.
    setBubbleClickable(true);
    w.frame();
    EXPECT_FALSE(w.clickable(*bubble()));
    setTutorialStep(24);
    // Hidden so that step 24 has to bring the bubble back. With the missing train asserted next,
    // one frame must put both right.
    setVisible(*bubble(), false);
    ASSERT_FALSE(alive(w.station().currentTrain_));
    w.frame();
    EXPECT_TRUE(alive(w.station().currentTrain_));
    EXPECT_TRUE(w.clickable(*bubble()));
    EXPECT_TRUE(bubble()->get<Sprite>().visible);
}

// The build steps: the shop goes only where the guide points, the wrong
// shop or the wrong plot changes nothing, and a shop dropped with the right
// button sends the player back to the build button.
TEST(Tutorial, OnlyTheShopTheGuideNamesGoesDownOnlyOnThePlotItPointsAt) {
    TutorialWorld w;
    w.skipIntro();
    Entity& build = row(1);
    setTutorialStep(18);
    // What may be built depends on where the highlight points, so it is set before asking. Here
    // that is plot 0, which is why the same shop is allowed at 0 and refused at 3.
    highlight("emptyshop");
    struct Case {
        const char* shop;
        int first;
        bool allowed;
    };
    const Case cases[] = {{"VendingMachineOP", 0, true}, {"VendingMachineOP", 3, false}, {"FastFoodOP", 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(tutorialSteps::buildAllowed(build, c.first, c.shop), c.allowed) << c.shop << " at " << c.first;
    w.money() = 155;
    ASSERT_NE(buildShop(build, 0, 0, "VendingMachineOP"), nullptr);
    EXPECT_EQ(tutorialStep(), 19);
    EXPECT_TRUE(w.clickable(*bubble()));
    // The fast food goes next to it, and only there.
    setTutorialStep(20);
    // Plot 0 now holds the vending machine, so the search stops at plot 1. That makes 1 the
    // allowed place and 2 a refusal.
    highlight("emptyshop");
    EXPECT_FALSE(tutorialSteps::buildAllowed(build, 2, "FastFoodOP"));
    EXPECT_TRUE(tutorialSteps::buildAllowed(build, 1, "FastFoodOP"));
    ASSERT_NE(buildShop(build, 1, 1, "FastFoodOP"), nullptr);
    EXPECT_EQ(tutorialStep(), 21);
}

TEST(Tutorial, ADroppedShopSendsThePlayerBackToTheBuildButton) {
    TutorialWorld w;
    w.skipIntro();
    setTutorialStep(18);
    Entity* carried = ObjectFactory::instance().instantiate("VendingMachineOP", "Tut1", false);
    // Puts the shop in the cursor's hand without the click that would pick it up. The drop works
    // on what is held, and held() must be null after it.
    w.mouse->get<MouseBehaviour>().heldEntity = carried->info().handle;
    ui::dropHeldEntity();
    EXPECT_EQ(tutorialStep(), 17);
    EXPECT_EQ(w.mouse->get<MouseBehaviour>().held(), nullptr);
    EXPECT_FALSE(w.clickable(row(1))) << "the row no longer takes a click";
}

// Step 27 shows how events are bought: the event menu alone answers, open
// only its night market does, and buying it brings the guide's line on
// events and the bubble back. The last step takes the market's stalls down
// through the game controller's list.
TEST(Tutorial, TheEventStepSellsOnlyTheNightMarketAndTheLastStepTakesItsStallsDown) {
    TutorialWorld w;
    w.skipIntro();
    ASSERT_TRUE(alive(tutorial().eventMenu));
    EXPECT_FALSE(tutorial().eventMenu.entity->get<Sprite>().visible);
    w.money() = 1000.0f;
    GlobalGC& gc = GlobalGC::instance();
    setTutorialStep(27);
    tutorialSteps::enterStep(27, nullptr);
    Entity* menu = entityOf(tutorial().eventMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(w.clickable(*menu));
    EXPECT_TRUE(menu->get<Sprite>().visible) << "out of sight until now";
    EXPECT_FALSE(w.clickable(*bubble()));

    // Opened as a click on it opens it, every button of it answering (the
    // run through the game clicks it).
    menu->get<DisplayComponent>().displaystatus_ = true;
    setSubtreeColliders(*menu, true);
    w.frame();
    Entity* panel = displayChild(*menu);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(menu->get<DisplayComponent>().displaystatus_);
    EXPECT_FALSE(w.clickable(*menu)) << "the open menu stays open";
    Entity* market = panelChild(*panel, 0);
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->get<Button>().buttondata_.rfind("Pasarmalam", 0), 0u);
    EXPECT_TRUE(w.clickable(*market));
    for (std::size_t i = 1; i < 4; ++i) {
        Entity* other = panelChild(*panel, i);
        ASSERT_NE(other, nullptr) << i;
        EXPECT_FALSE(w.clickable(*other)) << i;
    }

    w.click(*market);
    ASSERT_FALSE(spokenLines().empty());
    EXPECT_EQ(spokenLines().back().line, "Tutorial_25");
    EXPECT_EQ(w.money(), 750.0f);
    ASSERT_EQ(gc.boughtStalls.size(), 3u);
    const std::vector<EntityHandle> stalls = gc.boughtStalls;
    EXPECT_EQ(tutorialStep(), 27);
    EXPECT_TRUE(w.clickable(*bubble()));
    EXPECT_FALSE(w.clickable(*menu));
    EXPECT_FALSE(w.clickable(*market));

    setTutorialStep(31);
    tutorialSteps::enterStep(31, nullptr);
    w.frame();
    EXPECT_TRUE(gc.boughtStalls.empty());
    for (const EntityHandle& h : stalls) EXPECT_FALSE(alive(h));
    // The bubble of the last step, clicked, steps nowhere: the level is on its way out.
    ASSERT_TRUE(bubble() && bubble()->has<Button>());
    tutorialSteps::changeSpeech(bubble()->get<Button>());
    EXPECT_EQ(tutorialStep(), 31);
}
