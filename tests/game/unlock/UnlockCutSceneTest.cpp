// The evenings that open a station: which picture, name and words each one
// shows, and that a cut scene which cannot show never holds the game up.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bake/Names.h"
#include "game/business/GlobalGC.h"
#include "game/shop/LeasePanel.h"
#include "game/shop/ShopWorld.h"
#include "game/unlock/UnlockCutScene.h"
#include "ui/Button.h"

namespace {
// The spoken words of a line in the voice script, or "" when it has none.
std::string spoken(const std::string& name) {
    std::ifstream in(std::string(ART_DIR) + "/../sound/voice/lines.txt");
    std::string line;
    const std::string key = name + " guide: ";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return "";
}

TEST(UnlockCutScene, EachUnlockEveningShowsItsOwnStationAndTheGuideSaysWhatIsWritten) {
    const struct {
        int day;
        const char *scene, *picture, *name, *voice;
    } unlocks[] = {{3, "Sce2", "CutScene2", "Pinewell", "Unlock_Pinewell"},
                   {7, "Sce3", "CutScene3", "LegSide", "Unlock_LegSide"}};
    for (const auto& u : unlocks) {
        const StationUnlock* s = stationUnlockFor(u.day);
        ASSERT_NE(s, nullptr) << u.day;
        EXPECT_EQ(s->scene, u.scene);
        EXPECT_EQ(s->picture, u.picture);
        EXPECT_EQ(s->name, u.name);
        EXPECT_EQ(s->voice, u.voice);
        // The station opens on the evening its cut scene shows.
        EXPECT_EQ(GlobalGC::openingDay(std::string(s->scene)), u.day);
        EXPECT_TRUE(bake::isOneOf(bake::kBackgroundNames, s->picture)) << "a whole-view picture, upright";
        EXPECT_TRUE(bake::isOneOf(bake::kSoundNames, s->voice)) << "the sound baker makes it";
        // The words under the picture are the words spoken, line breaks aside.
        std::string written(s->line);
        for (char& c : written)
            if (c == '`') c = ' ';
        EXPECT_EQ(spoken(std::string(s->voice)), written);
    }
    for (int day : {0, 1, 2, 4, 5, 6, 8, 14}) EXPECT_EQ(stationUnlockFor(day), nullptr) << day;
}

TEST(UnlockCutScene, WithoutItsArchetypeTheEveningSaysSoOnceAndTheNextDayStarts) {
    ShopWorld w;
    GlobalGC& gc = GlobalGC::instance();
    ASSERT_FALSE(ObjectFactory::instance().archetypes.count("UnlockCutScene")) << "the fixture has no cut scene";
    ASSERT_TRUE(unlockCutSceneDay(3)) << "the game's hook is set";
    gc.clock.dayEnd_ = true;
    gc.daysPlayed = 3;
    Entity& tick = createEntityIn(w.scene(), "TickButton").get();
    tick.add<Button>().setAction("ConfirmLease", "SOut");
    testing::internal::CaptureStdout();
    leasePanelHooks().stationUnlockCutScene(3, tick.get<Button>());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Station-unlock cut-scene after day 3: there is no \"UnlockCutScene\" archetype; the next day "
                       "starts"),
              std::string::npos)
        << out;
    EXPECT_FALSE(gc.clock.dayEnd_) << "the day began all the same";
    EXPECT_FALSE(alive(unlockCutScene()));
    EXPECT_FALSE(leasePanelHooks().cutSceneShowing());
    gc.daysPlayed = 0;
}
}  // namespace
