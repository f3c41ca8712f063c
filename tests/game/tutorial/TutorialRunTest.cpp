// The whole tutorial played through the real game, clicking only what each
// step points at: from the intro to the change to the game. On the way a
// few other things are clicked at steps that do not allow them, and nothing
// comes of it; and at every step everything else on view is clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/JsonRead.h"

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
        if (a == "VendingMachineOP") vending.push_back(shop["slot"].asInt());
        if (a == "FastFoodOP") fastFood.push_back(shop["slot"].asInt());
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

TEST(TutorialRun, TheLeaseStepIsWrittenOnThePanelAndARefusedTickSaysWhy) {
    GameFolder folder;
    auto hint = [](const GameRun& run) {
        for (const Json::Value& t : run.stats["texts"])
            if (t["nameid"].asString() == "LeaseHint") return t["text"].asString();
        return std::string("no hint on view");
    };
    // The panel has risen, nothing chosen yet: the guide's words are on it.
    const GameRun asked = play(folder, tutorialScript(true), 652);
    ASSERT_EQ(asked.exitCode, 0) << asked.output;
    EXPECT_NE(hint(asked).find("fast food"), std::string::npos) << hint(asked);
    EXPECT_NE(hint(asked).find("vending machine"), std::string::npos) << hint(asked);
    // The tick at frame 655, with nothing chosen: refused, and the line says why.
    const GameRun refused = play(folder, tutorialScript(true), 659);
    ASSERT_EQ(refused.exitCode, 0) << refused.output;
    EXPECT_EQ(refused.stats["tutorial"]["step"].asInt(), 9);
    EXPECT_NE(hint(refused).find("Not yet"), std::string::npos) << hint(refused);
}

// At every step, everything else on view that a click could reach is
// clicked, one after another, before the step's own click: no action runs,
// no panel opens, the step stays. The state after each step is read from one
// run of the guided clicks; each step's tries are a run of their own.
TEST(TutorialRun, AtEveryStepEveryOtherClickableThingDoesNothing) {
    GameFolder folder;
    const std::vector<Click> guided = guidedClicks();
    std::vector<std::string> flags = {"--level", "LT", "--fixed-dt", "0.05", "--seed", "7", "--no-random-incidents",
                                      "--no-draw", "--frames", "1200"};
    for (const Click& c : guided)
        for (const std::string& f : {std::string("--stats-at"), std::to_string(c.frame - 1),
                                     folder.path() + "/before-" + std::to_string(c.frame) + ".json"})
            flags.push_back(f);
    const GameRun guidedRun = folder.run(flags, script(guided));
    ASSERT_EQ(guidedRun.exitCode, 0) << guidedRun.output;

    int tried = 0;
    for (std::size_t k = 0; k < guided.size(); ++k) {
        const Click& step = guided[k];
        SCOPED_TRACE("before the click at frame " + std::to_string(step.frame));
        Json::Value before;
        ASSERT_TRUE(json::parseText(folder.readFile("before-" + std::to_string(step.frame) + ".json"), before));
        if (before["currentLevel"].asString() != "LT") continue;
        // Everything but what the step's click lands on, each clicked three
        // frames after the last, where it stands unless that is on the
        // step's own target.
        auto inside = [](Point p, const Json::Value& c) {
            return std::abs(p.x - c["x"].asFloat()) <= c["sx"].asFloat() &&
                   std::abs(p.y - c["y"].asFloat()) <= c["sy"].asFloat();
        };
        // The step's target: what bears its name, or what lies under its place.
        const Target& aim = step.aim;
        auto aimedAt = [&](const Json::Value& c) {
            if (aim.action) return c["action"].asString() == aim.action;
            if (aim.archetype) return c["archetype"].asString() == aim.archetype;
            return inside(aim.p, c);
        };
        std::vector<Json::Value> targets;
        for (const Json::Value& c : before["clickables"])
            if (aimedAt(c)) targets.push_back(c);
        std::vector<Click> clicks(guided.begin(), guided.begin() + std::ptrdiff_t(k));
        int frame = step.frame;
        for (const Json::Value& c : before["clickables"]) {
            const Point p{c["x"].asFloat(), c["y"].asFloat()};
            if (std::any_of(targets.begin(), targets.end(), [&](const Json::Value& t) { return inside(p, t); }))
                continue;
            clicks.push_back({frame, place(p)});
            frame += 3;
        }
        tried += int(clicks.size() - k);
        const GameRun tries = folder.run({"--level", "LT", "--fixed-dt", "0.05", "--seed", "7", "--no-random-incidents",
                                          "--no-draw", "--frames", std::to_string(frame + 2)},
                                         script(clicks));
        ASSERT_EQ(tries.exitCode, 0) << tries.output;
        // The lease panel of step 9 is the player's to choose on: any card
        // may be toggled, and its tick refuses until the two the guide asks
        // for are chosen; the step stays.
        Json::Value ran = tries.stats["actionsRun"], ranBefore = before["actionsRun"];
        if (before["tutorial"]["step"].asInt() == 9)
            for (Json::Value* v : {&ran, &ranBefore})
                for (const char* own : {"ToggleLease", "CloseLeaseTut"}) v->removeMember(own);
        EXPECT_EQ(ran, ranBefore) << before["clickables"];
        EXPECT_EQ(tries.stats["openPanels"], before["openPanels"]);
        EXPECT_EQ(tries.stats["tutorial"]["step"], before["tutorial"]["step"]);
        EXPECT_EQ(tries.stats["currentLevel"], before["currentLevel"]);
    }
    EXPECT_GT(tried, 100) << "things were tried at every step";
}

// The first run: "Play" starts the tutorial until the player's settings say
// it is done (or the configuration turns it off); "Tutorial" always does.
TEST(TutorialRun, PlayStartsTheTutorialUntilThePlayerHasBeenThroughIt) {
    const Target kPlay = byAction("Play"), kTutorial = byAction("ChangeLevel", "LT");
    const std::string done = R"({"tunnelrushSettings": 1, "tutorialDone": true})";
    struct Case {
        const char* what;
        std::string settings;  // "" = none: the very first start
        bool tutorialOff;      // "Tutorial_" false in the configuration
        Target button;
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
