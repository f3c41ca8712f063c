// The interface on the real game: scripted clicks on the fixture level "LU",
// read back through --stats.

#include <gtest/gtest.h>

#include <vector>

#include "support/GameRun.h"
#include "ui/UiFixture.h"

using namespace uifixture;

namespace {
GameRun runLU(const std::string& input, int frames = 40) {
    GameFolder game(std::string(TEST_DATA_DIR) + "/ui/Data");
    prepare(game);
    GameRun run = game.run({"--level", "LU", "--frames", std::to_string(frames), "--fixed-dt", "0.016"}, input);
    // A click by name that found nothing would leave a test about what did
    // not happen passing for the wrong reason.
    EXPECT_EQ(run.stats["missedClicks"].asInt(), 0) << run.output;
    return run;
}

// Positions in the fixture (game units), for the clicks whose place is the
// point: edges, overlaps, a button under another or behind a panel.
constexpr float kSettingsX = -8, kCreditsX = 0;  // the menu row at y = 0
}  // namespace

TEST(MenuRunTest, TheSpeedButtonCyclesOneTwoFourOne) {
    struct Case {
        int clicks;
        double speed;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 1}};
    for (const Case& c : cases) {
        std::string input;
        for (int i = 0; i < c.clicks; ++i) input += click(5 + 5 * i, -50, 30);
        GameRun run = runLU(input);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.stats["gameSpeed"].asDouble(), c.speed) << c.clicks << " clicks";
    }
}

TEST(MenuRunTest, ButtonsOutOfSightOrOnlyMeetingAtAnEdgeNeverFire) {
    // The button at (20, 30) spans x 18 ... 22, the mouse's box is 0.5 each
    // way: at x 17.5 the two boxes share an edge and no more.
    GameRun missed = runLU(click(5, 17.5f, 30) + click(10, 50, 30) + click(15, 50, -30));
    ASSERT_EQ(missed.exitCode, 0) << missed.output;
    EXPECT_EQ(missed.stats["gameSpeed"].asDouble(), 1.0) << "an inactive or invisible scene, or an edge, fired";

    GameRun hit = runLU(click(5, 17.6f, 30));
    EXPECT_EQ(hit.stats["gameSpeed"].asDouble(), 2.0) << "the edge button itself works";
}

TEST(MenuRunTest, SettingsOpenAndTheCloseButtonOverTheMenuButtonOnlyCloses) {
    GameRun opened = runLU(clickAction(5, "Settings"));
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    ASSERT_EQ(opened.stats["openPanels"].size(), 1u);
    EXPECT_EQ(opened.stats["openPanels"][0]["group"].asString(), "Setting");
    EXPECT_EQ(opened.stats["openPanels"][0]["panel"].asString(), "SettingsPanel");
    EXPECT_EQ(countOf(opened.stats, "UIScene", "SettingsPanel"), 1);
    // While it is open the menu behind it does not react.
    GameRun blocked = runLU(clickAction(5, "Settings") + click(10, kCreditsX, -1));
    EXPECT_EQ(countOf(blocked.stats, "UIScene", "CreditsPanel"), 0);

    // The close button lies right over the Credits button.
    GameRun closed = runLU(clickAction(5, "Settings") + click(10, kCreditsX, 0));
    EXPECT_EQ(closed.stats["openPanels"].size(), 0u);
    EXPECT_EQ(countOf(closed.stats, "UIScene", "SettingsPanel"), 0);
    EXPECT_EQ(countOf(closed.stats, "UIScene", "CreditsPanel"), 0) << "the button below fired";
    // The menu works again.
    GameRun again = runLU(clickAction(5, "Settings") + click(10, kCreditsX, 0) + clickAction(15, "Credits"));
    EXPECT_EQ(countOf(again.stats, "UIScene", "CreditsPanel"), 1);
}

TEST(MenuRunTest, OverlappingButtonsBothFireUnlessTheFirstClaims) {
    // Two "bgmup" buttons on top of each other: 0.7 -> 0.9.
    GameRun both = runLU(clickAction(5, "Settings") + click(10, kSettingsX - 10, 5));
    ASSERT_EQ(both.exitCode, 0) << both.output;
    EXPECT_NEAR(both.stats["sound"]["musicVolume"].asDouble(), 0.9, 1e-6);
    // A close button with a "bgmup" under it: the close claims the click.
    GameRun claimed = runLU(clickAction(5, "Settings") + click(10, kSettingsX + 10, -9));
    EXPECT_NEAR(claimed.stats["sound"]["musicVolume"].asDouble(), 0.7, 1e-6);
    EXPECT_EQ(countOf(claimed.stats, "UIScene", "SettingsPanel"), 0);
    // Effects and music down and up, each on its own volume.
    GameRun steps = runLU(clickAction(5, "Settings") + clickAction(10, "BgmSettings", "bgmdown") +
                          clickAction(15, "SfxSettings", "sfxup"));
    EXPECT_NEAR(steps.stats["sound"]["musicVolume"].asDouble(), 0.6, 1e-6);
    EXPECT_NEAR(steps.stats["sound"]["effectVolume"].asDouble(), 0.8, 1e-6);
}

TEST(MenuRunTest, TheVolumesAndFullScreenStayForTheNextStartAndABrokenFileWaits) {
    GameFolder game(std::string(TEST_DATA_DIR) + "/ui/Data");
    prepare(game);
    const std::vector<std::string> flags = {"--level", "LU", "--frames", "30", "--fixed-dt", "0.016"};
    // Music down, effects up, then Alt+Enter.
    GameRun set = game.run(flags, clickAction(5, "Settings") + clickAction(10, "BgmSettings", "bgmdown") +
                                      clickAction(15, "SfxSettings", "sfxup") + "20 syskey 0x0D\n");
    ASSERT_EQ(set.exitCode, 0) << set.output;
    ASSERT_TRUE(set.stats["fullScreen"].asBool());
    const std::string file = "user/config/tunnelrush/settings.json";
    const std::string written = game.readFile(file);
    EXPECT_NE(written.find("\"tunnelrushSettings\""), std::string::npos) << written;

    GameRun next = game.run(flags);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_NEAR(next.stats["sound"]["musicVolume"].asDouble(), 0.6, 1e-6);
    EXPECT_NEAR(next.stats["sound"]["effectVolume"].asDouble(), 0.8, 1e-6);
    EXPECT_TRUE(next.stats["fullScreen"].asBool());

    // A broken file: one line, the defaults, and the file as it was until a
    // setting changes.
    game.writeFile(file, "{\"tunnelrushSettings\": 1, \"musicVol");
    GameRun broken = game.run(flags);
    ASSERT_EQ(broken.exitCode, 0) << broken.output;
    EXPECT_NE(broken.output.find("Settings: "), std::string::npos) << broken.output;
    EXPECT_NEAR(broken.stats["sound"]["musicVolume"].asDouble(), 0.7, 1e-6);
    EXPECT_FALSE(broken.stats["fullScreen"].asBool());
    EXPECT_EQ(game.readFile(file), "{\"tunnelrushSettings\": 1, \"musicVol");
    // (The fixture stacks two music-up buttons there: 0.7 -> 0.9.)
    GameRun changed = game.run(flags, clickAction(5, "Settings") + click(10, kSettingsX - 10, 5));
    ASSERT_EQ(changed.exitCode, 0) << changed.output;
    EXPECT_NE(game.readFile(file), "{\"tunnelrushSettings\": 1, \"musicVol");
    GameRun after = game.run(flags);
    EXPECT_EQ(after.output.find("Settings: "), std::string::npos) << after.output;
    EXPECT_NEAR(after.stats["sound"]["musicVolume"].asDouble(), 0.9, 1e-6);
}

TEST(MenuRunTest, EscapeClosesAnOpenPanelAndRestoresTheMenu) {
    GameRun run = runLU(clickAction(5, "Settings") + key(10, 0x1B) + key(15, 0x1B) + clickAction(20, "Credits"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.stats["paused"].asBool()) << "paused, then resumed";
    EXPECT_EQ(run.stats["openPanels"].size(), 1u) << "only the credits, opened last";
    EXPECT_EQ(countOf(run.stats, "UIScene", "SettingsPanel"), 0);
    EXPECT_EQ(countOf(run.stats, "UIScene", "CreditsPanel"), 1) << "the menu's buttons work again";
}

TEST(MenuRunTest, ConfirmationsCloseOrLeave) {
    // "No" closes the panel and empties the table.
    GameRun no = runLU(clickAction(5, "ConfirmPanel") + clickAction(10, "ConfirmNo"));
    ASSERT_EQ(no.exitCode, 0) << no.output;
    EXPECT_EQ(no.stats["openPanels"].size(), 0u);
    EXPECT_EQ(countOf(no.stats, "UIScene", "ConfirmationPanel"), 0);
    // "Yes" leaves for the main menu.
    GameRun yes = runLU(clickAction(5, "ConfirmPanel") + clickAction(10, "ChangeLevel", "LM"));
    const Json::Value& levels = yes.stats["levels"];
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels[levels.size() - 1].asString(), "LM");
    EXPECT_EQ(yes.stats["openPanels"].size(), 0u);
    // The quit panel's "yes" ends the program well before its last frame.
    GameRun quit = runLU(clickAction(5, "Quit") + clickAction(10, "ChangeLevel", "Quit"), 200);
    EXPECT_EQ(quit.exitCode, 0) << quit.output;
    EXPECT_LT(quit.stats["frames"].asInt(), 20);
}

TEST(MenuRunTest, BadButtonDataIsReportedAndDoesNothing) {
    GameRun run = runLU(click(5, -50, -30) + click(10, -50, -15) + click(15, -50, -20) + click(20, -50, -25));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("No button function: \"NoSuchAction\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Button \"CloseSettings\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Button \"Settings\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Button \"ChangeSpriteInfo\""), std::string::npos) << run.output;
    EXPECT_EQ(run.stats["openPanels"].size(), 0u);
    EXPECT_EQ(countOf(run.stats, "UIScene", "SettingsPanel"), 0);
    // An embedded child naming no archetype is still an entity.
    EXPECT_EQ(countOf(run.stats, "UIScene", "NoSuchArchetype"), 1);
}

// The zoom hides the cursor until the zoomed view is left: Escape brings the
// camera home and the cursor back, and pauses nothing.
TEST(MenuRunTest, EscapeLeavesTheZoomedViewAndTheCursorWorksAgain) {
    const std::string zoom = clickAction(5, "ZoomIn");  // 86 units away at 2 a frame
    GameRun zoomed = runLU(zoom + clickAction(60, "GameSpeed2"), 70);
    ASSERT_EQ(zoomed.exitCode, 0) << zoomed.output;
    EXPECT_FLOAT_EQ(zoomed.stats["camera"]["x"].asFloat(), 50);
    EXPECT_FLOAT_EQ(zoomed.stats["camera"]["z"].asFloat(), -30);
    EXPECT_TRUE(zoomed.stats["camera"]["transition"].asBool());
    EXPECT_FALSE(zoomed.stats["cursorActive"].asBool());
    EXPECT_EQ(zoomed.stats["gameSpeed"].asDouble(), 1.0) << "no click while zoomed";

    GameRun back = runLU(zoom + key(60, 0x1B) + clickAction(65, "GameSpeed2"), 75);
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_FLOAT_EQ(back.stats["camera"]["x"].asFloat(), 0);
    EXPECT_FLOAT_EQ(back.stats["camera"]["z"].asFloat(), -100);
    EXPECT_FALSE(back.stats["camera"]["transition"].asBool());
    EXPECT_TRUE(back.stats["cursorActive"].asBool());
    EXPECT_FALSE(back.stats["paused"].asBool()) << "leaving the zoom is all Escape did";
    EXPECT_EQ(back.stats["gameSpeed"].asDouble(), 2.0) << "the cursor clicks again";
}

TEST(MenuRunTest, EscapeOnTheMainMenuClosesWhatIsOpenAndOnTheBareMenuAsksAsQuitDoes) {
    struct Case {
        std::string input;
        int settings, credits, confirmations;
    };
    const std::vector<Case> cases = {
        {clickAction(5, "Settings") + key(12, 0x1B), 0, 0, 0},
        {clickAction(5, "Credits") + key(12, 0x1B), 0, 0, 0},
        {key(5, 0x1B), 0, 0, 1},
        {key(5, 0x1B) + key(12, 0x1B), 0, 0, 0},
        // The menu works again once Escape closed its panel.
        {clickAction(5, "Settings") + key(12, 0x1B) + clickAction(16, "Credits"), 0, 1, 0},
    };
    for (const Case& c : cases) {
        GameFolder game;
        game.smallWindow();
        GameRun run = game.run({"--level", "LM", "--frames", "30", "--fixed-dt", "0.016"}, c.input);
        ASSERT_EQ(run.exitCode, 0) << c.input << run.output;
        EXPECT_EQ(run.stats["frames"].asInt(), 30) << c.input << ": Escape quit the game";
        EXPECT_EQ(run.stats["missedClicks"].asInt(), 0) << c.input;
        EXPECT_EQ(countOf(run.stats, "Menu", "SettingsPanel"), c.settings) << c.input;
        EXPECT_EQ(countOf(run.stats, "Menu", "CreditsPanel"), c.credits) << c.input;
        EXPECT_EQ(countOf(run.stats, "Menu", "ConfirmationPanel"), c.confirmations) << c.input;
    }
}
