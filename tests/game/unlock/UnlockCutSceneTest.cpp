// The evenings that open a station: which picture, name and words each one
// shows, and that a cut scene which cannot show never holds the game up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bake/Names.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/LeasePanel.h"
#include "game/shop/ShopWorld.h"
#include "game/basics/Line.h"
#include "game/unlock/UnlockCutScene.h"
#include "graphics/FontComponent.h"
#include "script/ScriptComponent.h"
#include "ui/Button.h"

namespace {
// The spoken words of a line in the voice script, or "" when it has none.
std::string spoken(const std::string& name) {
    // If the script cannot be opened, the first getline fails and the result is "", the same as
    // for a name that has no line.
    std::ifstream in(std::string(ART_DIR) + "/../sound/voice/lines.txt");
    std::string line;
    // For "Unlock_LegSide" the key is "Unlock_LegSide guide: ". It has to stand at the very start
    // of a line, and what follows it is returned unchanged, so stray spaces count in the
    // comparison.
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
        // The pointer is dereferenced by each check below, so a null one ends the test here
        // instead of crashing it.
        const LineStation* s = stationOpeningAfter(u.day);
        ASSERT_NE(s, nullptr) << u.day;
        EXPECT_EQ(std::string(s->scene), u.scene);
        EXPECT_EQ(std::string(s->unlockPicture), u.picture);
        EXPECT_EQ(std::string(s->name), u.name);
        EXPECT_EQ(std::string(s->unlockVoice), u.voice);
        // The station opens on the evening its cut scene shows.
        EXPECT_EQ(openingDay(std::string(s->scene)), u.day);
        EXPECT_TRUE(bake::isOneOf(bake::kBackgroundNames, s->unlockPicture)) << "a whole-view picture, upright";
        EXPECT_TRUE(bake::isOneOf(bake::kSoundNames, s->unlockVoice)) << "the sound baker makes it";
        // The words under the picture are the words spoken, line breaks aside.
        std::string written(s->unlockCaption);
        // A backtick marks a line break in the caption, while the script holds the same words on
        // one line, so each becomes a single space before the two are compared.
        for (char& c : written)
            if (c == '`') c = ' ';
        EXPECT_EQ(spoken(std::string(s->unlockVoice)), written);
    }
    // The days on both sides of 3 and 7 open nothing, and neither does 14, so the second opening
    // does not come round again a week later.
    for (int day : {0, 1, 2, 4, 5, 6, 8, 14}) EXPECT_EQ(stationOpeningAfter(day), nullptr) << day;
}

// The game's own cut-scene archetypes in the world's scratch folder, read as
// the only archetypes there are besides the fixture's.
void loadGameArchetypes(bool withPicture) {
    namespace fs = std::filesystem;
    // The path is relative to the working directory, so an Evening, and with it the world's
    // folder, must exist before this runs.
    const fs::path dir = "Data/Archetypes";
    // Emptying the folder also keeps the copies below from failing, since copy_file refuses a
    // target that already exists.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    const fs::path game = fs::path(COMMITTED_DATA_DIR) / "Archetypes";
    fs::copy_file(game / "UnlockCutScene.json", dir / "UnlockCutScene.json");
    // Left out, the cut scene's own archetype is still found but its picture is not, which is the
    // second failure case below.
    if (withPicture) fs::copy_file(game / "UnlockPicture.json", dir / "UnlockPicture.json");
    ObjectFactory::instance().loadArchetypes();
}

// An evening just after the given number of days, with the day ended and a tick button to confirm
// with. The day's state lives in the GlobalGC singleton, which outlasts the world, so the
// destructor puts it back for the next test or case.
struct Evening {
    ShopWorld w;
    Entity* tick = nullptr;
    explicit Evening(int daysPlayed) {
        GlobalGC& gc = GlobalGC::instance();
        gc.clock.dayEnd_ = true;
        gc.daysPlayed = daysPlayed;
        tick = &createEntityIn(w.scene(), "TickButton").get();
        tick->add<Button>().setAction("ConfirmLease", "SOut");
    }
    ~Evening() {
        GlobalGC::instance().daysPlayed = 0;
        GlobalGC::instance().clock.dayEnd_ = false;
    }
    // Calls the cut-scene hook directly, without running the button's own action, and returns what
    // was printed meanwhile. gtest allows one stdout capture at a time, so callers must not hold
    // one open around this.
    std::string confirm() {
        testing::internal::CaptureStdout();
        leasePanelHooks().stationUnlockCutScene(GlobalGC::instance().daysPlayed, tick->get<Button>());
        return testing::internal::GetCapturedStdout();
    }
};

float alphaOf(Entity& e) { return e.get<Sprite>().colour.a; }

TEST(UnlockCutScene, ThePictureFadesInAClickLetsItGoAndTheNextDayStartsBehindIt) {
    Evening evening(7);
    loadGameArchetypes(true);
    GlobalGC& gc = GlobalGC::instance();
    evening.confirm();
    ASSERT_TRUE(alive(unlockCutScene()));
    // Handles to the scene and its picture are taken while both live; after the fade they can
    // still be asked whether their entities are alive, when the raw pointers could no longer be
    // used.
    const EntityHandle scene = unlockCutScene();
    auto& behaviour = scene.entity->get<ScriptComponent>().GetScript<UnlockCutSceneBehaviour>();
    Entity* picture = behaviour.picture();
    ASSERT_NE(picture, nullptr);
    const EntityHandle pictureHandle = picture->info().handle;
    EXPECT_EQ(picture->get<Sprite>().currAnimation, "CutScene3");
    const auto& texts = picture->get<FontComponent>().records;
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front().text, "LegSide");
    EXPECT_EQ(std::next(texts.begin())->text, std::string(stationOpeningAfter(7)->unlockCaption));

    // A second at 0.4 a second: both the backdrop and the picture, and the
    // picture's words with it.
    evening.w.frames(60);
    EXPECT_NEAR(alphaOf(*scene.entity), 0.4f, 0.02f);
    EXPECT_NEAR(alphaOf(*picture), 0.4f, 0.02f);
    // At 0.4 a second one frame adds about 0.0067, so 0.01 lets the words trail by one frame but
    // not by two.
    EXPECT_NEAR(texts.front().colour.a, alphaOf(*picture), 0.01f) << "at most a frame behind";
    EXPECT_TRUE(gc.clock.dayEnd_) << "the evening waits for the player";

    // The result card's button under the picture raises no second panel.
    Entity& card = createEntityIn(evening.w.scene(), "ButtonInPanel").get();
    card.add<Button>().setAction("CheckSpawnLease", "SOut");
    testing::internal::CaptureStdout();
    shopactions::checkSpawnLease(card.get<Button>());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "it did not even look for a panel to raise";

    // The second call stands for another click during the fade: it must neither break the fade nor
    // start the day early.
    unlockactions::endUnlockCutScene(scene.entity->get<Button>());
    unlockactions::endUnlockCutScene(scene.entity->get<Button>());
    EXPECT_TRUE(gc.clock.dayEnd_) << "the picture fades out first";
    evening.w.frames(60);
    EXPECT_FALSE(alive(scene));
    EXPECT_FALSE(alive(pictureHandle));
    EXPECT_FALSE(gc.clock.dayEnd_) << "the next day began";
    EXPECT_FALSE(leasePanelHooks().cutSceneShowing());
}

TEST(UnlockCutScene, ACutSceneThatCannotShowSaysSoOnceAndTheNextDayStarts) {
    const struct {
        int archetypes;  // 0 none, 1 without its picture
        const char* line;
    } cases[] = {
        {0, "Station-unlock cut-scene after day 3: there is no \"UnlockCutScene\" archetype; the next day starts"},
        {1,
         "Station-unlock cut-scene after day 3: \"UnlockCutScene\" lacks its script, its button or its picture "
         "in \"Panel\"; the next day starts"},
    };
    // Each case builds a fresh Evening, because the one before has already started the next day.
    for (const auto& c : cases) {
        Evening evening(3);
        // With 0 the fixture's archetypes stay as they are; with 1 only the cut scene's own file
        // is loaded.
        if (c.archetypes) loadGameArchetypes(false);
        ASSERT_TRUE(unlockCutSceneDay(3)) << "the game's hook is set";
        const std::string out = evening.confirm();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        // No frame has run since the confirmation, so the day starts within the call itself, not
        // after a fade as when the picture shows.
        EXPECT_FALSE(GlobalGC::instance().clock.dayEnd_) << "the day began all the same";
        EXPECT_FALSE(alive(unlockCutScene()));
        // The handle is already dead; after one more frame the scene is searched by name too, so a
        // half-built cut scene left behind would be found.
        evening.w.frame();
        EXPECT_TRUE(entitiesOf(evening.w.scene(), "UnlockCutScene").empty()) << "nothing of it is left";
    }
}
}  // namespace
