// What a save carries over into a continued game, held against the incidents'
// station fixture.
#include <gtest/gtest.h>

#include "game/incidents/BoughtEvents.h"
#include "game/incidents/EventWorld.h"
#include "game/save/SaveGame.h"
#include "level/Levels.h"

// The open-air stage the player paid for stands again in the continued game,
// its happiness effect the one the save carried: it cannot be bought a
// second time while it stands, and it comes down on its third day, its
// effect with it.
TEST(SaveRestore, TheStagePaidForStandsItsThreeDaysInAContinuedGame) {
    Json::Value save;
    unsigned tag = 0;
    {
        EventWorld w;
        ASSERT_TRUE(bought::buy(w.controller(), 10, 500, 0));
        tag = w.controller().effects[10];
        ASSERT_NE(tag, 0u);
        save = savegame::capture(GlobalGC::instance());
    }
    // Saved by another run, whose tags had gone further: the next tag this
    // run gives must not be the stage's.
    ++tag;
    for (Json::Value& r : save["stations"]) {
        if (r["scene"] != "Sce1") continue;
        ASSERT_TRUE(r["stage"].asBool()) << r;
        r["stageTag"] = tag;
        for (Json::Value& e : r["effects"])
            if (e["eventTag"].asUInt() == tag - 1) e["eventTag"] = tag;
    }
    EventWorld w;
    ASSERT_TRUE(entitiesOf(w.scene(), "Getai").empty());
    std::string problem;
    ASSERT_TRUE(savegame::restore(GlobalGC::instance(), *Levels::instance().currentLevel, save, problem)) << problem;
    EXPECT_EQ(entitiesOf(w.scene(), "Getai").size(), 1u);
    EXPECT_EQ(w.controller().effects[10], tag);
    auto effectStands = [&w, tag] {
        for (const HappinessEffect& e : w.record().effects)
            if (e.eventTag == tag) return true;
        return false;
    };
    EXPECT_TRUE(effectStands());
    w.controller().addEffect(4);
    EXPECT_NE(w.controller().effects[4], tag);
    w.controller().removeEffect(4);
    EXPECT_TRUE(effectStands());
    GlobalGC::instance().boughtEventFree[3] = true;
    EXPECT_FALSE(bought::buy(w.controller(), 10, 500, 0));
    GlobalGC::instance().clock.dayCounter_ = 3;
    w.frame();
    w.frame();
    EXPECT_TRUE(entitiesOf(w.scene(), "Getai").empty());
    EXPECT_FALSE(effectStands());
}
