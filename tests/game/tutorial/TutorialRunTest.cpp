// The whole tutorial played through the real game, clicking only what each
// step points at: from the intro to the change to the game. On the way a
// few other things are clicked at steps that do not allow them, and nothing
// comes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {
// Where the tutorial's elements stand (game coordinates), from its scene files.
struct Point {
    float x, y;
};
constexpr Point kBubble{-28, -17.5f};
constexpr Point kLeaveCutScene{64, -33};
constexpr Point kOutStation{-45, -11};
constexpr Point kStation{0, 24};
constexpr Point kTrainCapacity{12, 8.6f};  // on the station's information
constexpr Point kFareDown{7, 12.45f};
constexpr Point kFastFoodLease{-25, 9};  // on the lease panel, once it has risen
constexpr Point kVendingLease{7, 9};
constexpr Point kLeaseTick{60.5f, -17.8f};
constexpr Point kBuildButton{48, -37.2f};
constexpr Point kInfoButton{55.5f, -37.2f};
constexpr Point kVendingTile{36, -24.3f};  // on the build menu
constexpr Point kFastFoodTile{18, -24.3f};
constexpr Point kPlot0{-63, -5.9f}, kPlot1{-54, -5.9f}, kPlot3{-36, -5.9f};  // the empty row
constexpr Point kRepair{-39, 28.3f};  // over the train that breaks down as it comes in

std::string at(int frame, Point p) { return click(frame, p.x, p.y); }

// The tutorial's clicks, frame by frame at 20 frames a second; `tries` adds
// the clicks that must change nothing.
std::string tutorialScript(bool tries) {
    std::string s;
    s += at(90, kLeaveCutScene);
    s += at(130, kBubble) + at(140, kBubble) + at(150, kBubble);  // steps 1 .. 3
    s += at(160, kOutStation);                                    // into the station: 3
    s += at(200, kBubble) + at(210, kBubble);                     // 4, 5: the station is pointed at
    if (tries) s += at(213, kInfoButton) + at(215, kBuildButton) + at(217, kPlot0) + at(218, kBubble);
    s += at(220, kStation) + at(230, kTrainCapacity);             // the first train comes; step 6 after it
    s += at(610, kBubble) + at(620, kBubble) + at(630, kBubble);  // 7, 8, 9: the lease panel
    if (tries) s += at(650, kBubble) + at(655, kLeaseTick);       // the tick without the leases
    s += at(660, kFastFoodLease) + at(670, kVendingLease) + at(680, kLeaseTick);  // 13: morning
    s += at(760, kBubble) + at(770, kBubble);                                     // 14, 15: the station again
    s += at(780, kStation) + at(790, kFareDown);                                  // 16: a train comes in, then 17
    if (tries) s += at(870, kStation) + at(873, kInfoButton) + at(876, kBubble);
    s += at(880, kBuildButton) + at(890, kVendingTile);                // 18: a vending machine on the cursor
    if (tries) s += at(895, kPlot3);                                   // not where the guide points
    s += at(900, kPlot0);                                              // 19
    s += at(910, kBubble) + at(920, kFastFoodTile) + at(930, kPlot1);  // 20, 21
    s += at(940, kBubble) + at(950, kBubble) + at(960, kBubble);       // 22, 23, 24: a train breaks down
    s += at(1110, kBubble) + at(1120, kRepair);                        // 25, 26
    for (int f = 1130; f <= 1170; f += 10) s += at(f, kBubble);        // 27 .. 31: into the game
    return s;
}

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

    // And through to the end: the game takes over.
    const GameRun whole = play(folder, tutorialScript(true), 1260);
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    EXPECT_EQ(whole.stats["currentLevel"].asString(), "L1") << whole.stats["actionsRun"];
    EXPECT_EQ(ran(whole, "RepairTrain"), 1);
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
