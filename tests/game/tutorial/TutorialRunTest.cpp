// The whole tutorial played through the real game, clicking only what each
// step points at: from the intro to the change to the game. On the way a
// few other things are clicked at steps that do not allow them, and nothing
// comes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/tutorial/TutorialScript.h"
#include "support/GameRun.h"

using namespace tutorialscript;

namespace {
GameRun play(GameFolder& folder, const std::string& script, int frames) {
    return folder.run({"--level", "LT", "--frames", std::to_string(frames), "--fixed-dt", "0.05", "--seed", "7",
                       "--no-random-incidents", "--no-draw"},
                      script);
}

int ran(const GameRun& run, const char* action) { return run.stats["actionsRun"].get(action, 0).asInt(); }

const Json::Value* tut1Shops(const GameRun& run) {
    for (const Json::Value& scene : run.stats["shops"])
        if (scene["scene"].asString() == "Tut1") return &scene["shops"];
    return nullptr;
}
}  // namespace

TEST(TutorialRun, ThePlayerIsWalkedFromTheIntroIntoTheGameAndOnlyWhatIsPointedAtAnswers) {
    GameFolder folder;
    // Half way: both shops stand where the guide pointed, the wrong plot stayed empty.
    const GameRun half = play(folder, tutorialScript(true), 936);
    ASSERT_EQ(half.exitCode, 0) << half.output;
    EXPECT_EQ(half.stats["tutorial"]["step"].asInt(), 21);
    EXPECT_EQ(ran(half, "InfoBut"), 0) << "the information button never answered";
    EXPECT_EQ(ran(half, "DisplayNewMenu"), 1) << "the build button answered only when pointed at";
    EXPECT_EQ(ran(half, "CloseLeaseTut"), 2) << "the tick was tried without the leases: " << half.stats["actionsRun"];
    // Steps 1 .. 5, 7 .. 9, 14, 15 and 20 are the bubble's; the tries on it did nothing.
    EXPECT_EQ(ran(half, "ChangeSpeech"), 11) << "the bubble answered only when it was its turn";
    const Json::Value* shops = tut1Shops(half);
    ASSERT_NE(shops, nullptr) << half.stats["shops"];
    // The upper row's vending machine stood there from the start; the other
    // vending machine and the fast food are the player's.
    std::vector<int> vending, fastFood;
    for (const Json::Value& shop : *shops) {
        const std::string a = shop["archetype"].asString();
        if (a == "VendingMachineOP") vending.push_back(shop["plot"].asInt());
        if (a == "FastFoodOP") fastFood.push_back(shop["plot"].asInt());
    }
    EXPECT_EQ(vending, (std::vector<int>{0, 0})) << *shops;
    EXPECT_EQ(fastFood, std::vector<int>{1}) << *shops;

    // The event step: the night market is bought, not the star tried first.
    const GameRun events = play(folder, tutorialScript(true), 1158);
    ASSERT_EQ(events.exitCode, 0) << events.output;
    EXPECT_EQ(events.stats["tutorial"]["step"].asInt(), 27);
    const Json::Value& available = events.stats["events"]["boughtEventAvailable"];
    EXPECT_FALSE(available["pasarmalam"].asBool()) << available;
    EXPECT_TRUE(available["superstar"].asBool()) << available;

    // And through to the end: the game takes over.
    const GameRun whole = play(folder, tutorialScript(true), 1260);
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    EXPECT_EQ(whole.stats["currentLevel"].asString(), "L1") << whole.stats["actionsRun"];
    EXPECT_EQ(ran(whole, "RepairTrain"), 1);
    EXPECT_EQ(ran(whole, "DisplayEventMenu"), 1) << "the night market bought at the event step";
    EXPECT_EQ(ran(whole, "ChangeSpeech"), 20);
    // The player has been through it: the next start's "Play" goes straight into the game.
    EXPECT_NE(folder.readFile("user/config/tunnelrush/settings.json").find("\"tutorialDone\" : true"),
              std::string::npos)
        << folder.readFile("user/config/tunnelrush/settings.json");
}

// The first run: "Play" starts the tutorial until the player's settings say
// it is done (or the configuration turns it off); "Tutorial" always does.
TEST(TutorialRun, PlayStartsTheTutorialUntilThePlayerHasBeenThroughIt) {
    const Point kPlay{-44, 0}, kTutorial{-22, 0};
    const std::string done = R"({"tunnelrushSettings": 1, "tutorialDone": true})";
    struct Case {
        const char* what;
        std::string settings;  // "" = none: the very first start
        bool tutorialOff;      // "Tutorial_" false in the configuration
        Point button;
        const char* level;
    };
    const Case cases[] = {
        {"the very first start", "", false, kPlay, "LT"},
        {"once the tutorial is done", done, false, kPlay, "L1"},
        {"the tutorial button after it", done, false, kTutorial, "LT"},
        {"the tutorial turned off", "", true, kPlay, "L1"},
    };
    for (const Case& c : cases) {
        GameFolder folder;
        if (!c.settings.empty()) folder.writeFile("user/config/tunnelrush/settings.json", c.settings);
        if (c.tutorialOff) {
            std::string config = folder.readFile("Data/Engine/Config.json");
            const std::size_t at = config.find("\"Tutorial_\"");
            ASSERT_NE(at, std::string::npos) << config;
            config.replace(config.find("true", at), 4, "false");
            folder.writeFile("Data/Engine/Config.json", config);
        }
        const GameRun run = folder.run({"--level", "LM", "--frames", "40", "--fixed-dt", "0.05"}, at(5, c.button));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.stats["currentLevel"].asString(), c.level) << c.what;
    }
}
