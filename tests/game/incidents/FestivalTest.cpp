// The festivals: which comes on which day, and the end at midnight that
// gives every shop back its everyday prices.

#include <gtest/gtest.h>

#include "game/incidents/EconomyHandlers.h"
#include "game/incidents/EventWorld.h"
#include "game/incidents/Festivals.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"

TEST(Festival, EveryThirdDayTheScheduleAlternatesChristmasAndTheNationalDay) {
    EventWorld w;
    GlobalGC& gc = GlobalGC::instance();
    gc.festivalSchedule = {4, 1};
    gc.nextFestival = 0;
    struct Step {
        int daysPlayed;
        bool tutorial;
        int running;  // -1: none
    };
    // The rows share nextFestival, so their order matters. Day 3 takes entry 0 of the schedule
    // (4), day 6 entry 1 (1), and day 9 wraps round to 4. The tutorial row on day 3 must not use
    // up an entry, or the row after it would get 1 instead of 4.
    const Step steps[] = {{1, false, -1}, {3, true, -1}, {3, false, 4}, {4, false, -1}, {6, false, 1}, {9, false, 4}};
    for (const Step& s : steps) {
        // Every flag is set free by hand, so a festival found below can only come from this row's
        // maybeStart.
        gc.festivalFree.fill(true);
        gc.daysPlayed = s.daysPlayed;
        festivals::maybeStart(gc, s.tutorial);
        int running = -1;
        for (int i = 0; i < GlobalGC::kFestivals; ++i)
            if (!gc.festivalFree[std::size_t(i)]) running = i;
        EXPECT_EQ(running, s.running) << s.daysPlayed;
        festivals::endAll(gc);
    }
    // No station scene in play: no festival.
    w.scene().active = false;
    gc.festivalFree.fill(true);
    // Twelve is a multiple of three and the tutorial is off, so the inactive scene is what holds
    // the festival back.
    gc.daysPlayed = 12;
    festivals::maybeStart(gc, false);
    EXPECT_FALSE(gc.festivalRunning());
    gc.daysPlayed = 0;
}

TEST(Festival, MidnightRestoresEveryShopLeasedOrInACombo) {
    EventWorld w;
    GlobalGC& gc = GlobalGC::instance();
    Entity* plain = w.build("FastFoodOP", 0, 0);
    Entity* leased = w.build("VendingMachineOP", 1, 1);
    Entity* combo = w.build("BarOP", 3, 4);
    ASSERT_TRUE(plain && leased && combo);
    // The two marks are set straight on the components, with no lease or combo made, since the
    // boost and its removal are what is tested. A festival that skipped marked shops would fail in
    // the loops below.
    leased->get<EconomyComponent>().leased = true;
    combo->get<EconomyComponent>().inCombo = 1;
    ASSERT_TRUE(festivals::start(gc, festivals::kShopping));
    for (Entity* s : {plain, leased, combo}) {
        EXPECT_TRUE(s->get<EconomyComponent>().festivalBoost);
        EXPECT_DOUBLE_EQ(s->get<EconomyComponent>().eventModifer_, 1.2);
    }
    EXPECT_FLOAT_EQ(w.station().humanFactor_, 0.7f);
    festivals::endAll(gc);
    for (Entity* s : {plain, leased, combo}) {
        EXPECT_FALSE(s->get<EconomyComponent>().festivalBoost) << s->info().archetypeName;
        EXPECT_DOUBLE_EQ(s->get<EconomyComponent>().eventModifer_, 1.0);
    }
}

TEST(Festival, AMissingPictureIsSaidOnceAndTheSceneryStaysAndChristmasReachesTheStations) {
    // A renderer with no pictures at all: the festival's are missing.
    ScratchFolder layers;
    layers.write("Data/Layer/layer.json", R"({"Layer": [{"Layername": "Objects", "Layerorder": 0}]})");
    auto graphics = std::make_unique<GraphicsClass>();
    Service<GraphicsClass>::install(graphics.get());
    {
        // The world has a block of its own so that it is torn down while the renderer is still
        // installed.
        EventWorld w;
        GlobalGC& gc = GlobalGC::instance();
        Entity& backdrop = *ObjectFactory::instance().instantiate("emptyshop", "Sce1", false);
        backdrop.initComponents();
        backdrop.get<Sprite>().currAnimation = "LevelBG";
        // The capture spans the start alone, so the message has to come from there.
        testing::internal::CaptureStdout();
        festivals::start(gc, festivals::kNationalDay);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("no picture \"NDPBG\""), std::string::npos) << out;
        EXPECT_EQ(backdrop.get<Sprite>().currAnimation, "LevelBG");
        // The happiness rate is set although the picture is missing: the festival still runs, only
        // the backdrop keeps its old animation.
        EXPECT_FLOAT_EQ(gc.globalHappinessRate, 0.1f);
        festivals::endAll(gc);
        gc.festivalFree.fill(true);

        festivals::start(gc, festivals::kChristmas);
        EXPECT_TRUE(station::christmas());
        festivals::endAll(gc);
        gc.festivalFree.fill(true);
        EXPECT_FALSE(station::christmas());
    }
    // The service was given a plain pointer, so it is cleared before the unique_ptr frees the
    // renderer at the end of the test.
    Service<GraphicsClass>::install(nullptr);
}
