// The front end as the player meets it, on the game's own data: the splash
// screen, the main menu and its three panels, and the pause screen of the
// two levels the menu leads to. Each run plays an --input script on the real
// game and reads the screen back through --stats.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/PngRead.h"

namespace {
constexpr const char* kStep = "0.05";  // twenty frames a game second

// Where the menu row's buttons stand, in game units: where the clicks land
// that must change nothing, and where a panel opens.
struct Point {
    float x, y;
};
const Point kPlay{-44, 0}, kSettings{0, 0}, kCredits{22, 0}, kQuit{44, 0};

// An input script written as the player's actions, a few frames apart.
class Script {
public:
    explicit Script(int start = 5) : frame_(start) {}
    // The enabled button on view with that action (and data), `times` over.
    Script& press(const std::string& action, const std::string& data = "", int times = 1) {
        for (int i = 0; i < times; ++i) {
            out_ += clickAction(frame_, action, data);
            frame_ += 4;
        }
        return *this;
    }
    Script& click(Point p, int times = 1) {
        for (int i = 0; i < times; ++i) {
            std::ostringstream line;
            line << frame_ << " move " << p.x << " " << p.y << "\n"
                 << frame_ + 1 << " ldown\n"
                 << frame_ + 2 << " lup\n";
            out_ += line.str();
            frame_ += 4;
        }
        return *this;
    }
    // The cursor rests on `rest` until the button there has grown, then
    // moves to `p` and clicks there.
    Script& clickAfterHover(Point rest, Point p) {
        std::ostringstream line;
        line << frame_ << " move " << rest.x << " " << rest.y << "\n"
             << frame_ + 4 << " move " << p.x << " " << p.y << "\n"
             << frame_ + 5 << " ldown\n"
             << frame_ + 6 << " lup\n";
        out_ += line.str();
        frame_ += 7;
        return *this;
    }
    Script& hover(Point p, int frames) {
        out_ += std::to_string(frame_) + " move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        frame_ += frames;
        return *this;
    }
    Script& key(int code) {
        out_ += std::to_string(frame_) + " key " + std::to_string(code) + " down\n" + std::to_string(frame_ + 1) +
                " key " + std::to_string(code) + " up\n";
        frame_ += 4;
        return *this;
    }
    Script& wait(int frames) {
        frame_ += frames;
        return *this;
    }
    int frame() const { return frame_; }
    const std::string& text() const { return out_; }

private:
    int frame_;
    std::string out_;
};

// The run, and what the front end must never say while it runs.
GameRun play(const GameFolder& folder, const Script& script, int frames, const std::string& level = "LM",
             const std::vector<std::string>& more = {}) {
    std::vector<std::string> flags = {"--frames", std::to_string(frames), "--fixed-dt", kStep};
    flags.insert(flags.end(), more.begin(), more.end());
    if (!level.empty()) flags.insert(flags.end(), {"--level", level});
    GameRun run = folder.run(flags, script.text());
    for (const char* complaint :
         {"not registered", "No button function", "Layer not found", "layer not found", "Font not found",
          "Font is nullptr", "Script Not Found", "not found", "Cannot change layer", "archtypename", "nothing clicked"})
        EXPECT_EQ(run.output.find(complaint), std::string::npos) << complaint << " in:\n" << run.output;
    std::string log = folder.readFile("Log/Error.txt");
    for (char& c : log) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(log.find("failed to load"), std::string::npos) << log;
    return run;
}

std::vector<const Json::Value*> shown(const GameRun& run, const std::string& picture) {
    std::vector<const Json::Value*> found;
    for (const Json::Value& s : run.stats["shown"])
        if (s["picture"].asString() == picture) found.push_back(&s);
    return found;
}

const Json::Value* text(const GameRun& run, const std::string& nameid) {
    for (const Json::Value& t : run.stats["texts"])
        if (t["nameid"].asString() == nameid) return &t;
    return nullptr;
}

// The tint of each of the five menu tiles, as "r" values.
std::vector<float> tileTints(const GameRun& run) {
    std::vector<float> tints;
    for (const char* tile : {"MenuPlay", "MenuTutorial", "MenuSettings", "MenuCredits", "MenuQuit"})
        for (const Json::Value* s : shown(run, tile)) tints.push_back((*s)["colour"]["r"].asFloat());
    return tints;
}

// What the level's pause holds of the sound: "Music" and the groups.
std::string pausedSounds(const GameRun& run) {
    std::string names;
    for (const Json::Value& name : run.stats["sound"]["paused"]) names += (names.empty() ? "" : " ") + name.asString();
    return names;
}

const std::vector<float> kWhiteRow(5, 1.0f);
// Behind an open panel the row is grey but for the opener: its click flash
// ends in white.
std::vector<float> greyRowLitAt(int opener) {
    std::vector<float> row(5, 0.5f);
    row[std::size_t(opener)] = 1.0f;
    return row;
}
}  // namespace

// Both logos play; a click during the studio's logo changes nothing, a click
// while the publisher's fades in holds it, the next goes to the menu.
TEST(FrontEnd, TheSplashIsSkippedByClicksOnlyOnThePublishersLogo) {
    GameFolder folder;
    Script early;
    early.click(kSettings).wait(20);
    GameRun halvard = play(folder, early, 40, "");
    // The logo stands upright: its blue tile above the middle, its name
    // below (at 1280 x 720, 8.69 pixels a unit, the logo 72 x 60 units).
    const std::string png = folder.path() + "/halvard.png";
    play(folder, Script(), 41, "", {"--screenshot", "40", png});
    Image image;
    ASSERT_TRUE(readPng(png, image));
    ASSERT_EQ(image.width, 1280);
    const Image::Pixel tile = image.at(640, 233);        // 14.6 units above the centre
    const Image::Pixel name = image.at(640, 720 - 233);  // as far below
    EXPECT_NEAR(tile.r, 0x2E, 12);
    EXPECT_NEAR(tile.g, 0x86, 12);
    EXPECT_NEAR(tile.b, 0xDE, 12);
    EXPECT_GT(std::abs(name.b - 0xDE) + std::abs(name.r - 0x2E), 60) << "the tile is at the bottom: upside down";
    EXPECT_EQ(halvard.stats["currentLevel"].asString(), "LSplashScr");
    ASSERT_EQ(shown(halvard, "HalvardLogo").size(), 1u) << "the click skipped the studio's logo";
    EXPECT_EQ(shown(halvard, "SplashBG").size(), 1u);

    // The studio's logo takes four game seconds (80 frames): in, hold, out.
    Script skip(88);
    skip.click(kSettings);  // the publisher's logo is fading in: shown whole and held
    GameRun held = play(folder, skip, 100, "");
    EXPECT_EQ(held.stats["currentLevel"].asString(), "LSplashScr");
    ASSERT_EQ(shown(held, "KestrelLogo").size(), 1u);
    EXPECT_GE(shown(held, "KestrelLogo")[0]->operator[]("colour")["a"].asFloat(), 1.0f);
    EXPECT_FLOAT_EQ(shown(held, "KestrelLogo")[0]->operator[]("sx").asFloat(), 36.0f);

    skip.wait(10).click(kSettings);  // and held: the next click goes to the menu
    GameRun menu = play(folder, skip, skip.frame() + 10, "");
    EXPECT_EQ(menu.stats["currentLevel"].asString(), "LM");
    // By themselves the logos last eight game seconds (160 frames).
    EXPECT_LT(skip.frame() + 10, 150) << "the menu came by the clicks, not by the clock";
    EXPECT_EQ(shown(menu, "StartScreen").size(), 1u);
    EXPECT_EQ(tileTints(menu), kWhiteRow);
}

// Without clicks the logos fade in and out and the menu follows with music.
TEST(FrontEnd, TheLogosLeadToTheMenuByThemselves) {
    GameFolder folder;
    GameRun run = play(folder, Script(), 190, "");
    EXPECT_EQ(run.stats["currentLevel"].asString(), "LM");
    const Json::Value& levels = run.stats["levels"];
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].asString(), "LSplashScr");
    EXPECT_GE(run.stats["sound"]["playingChannels"].asInt(), 1) << "the menu's music plays";
}

// Up to the top and down to the bottom, labels as the game writes them.
TEST(FrontEnd, TheSettingsPanelTurnsBothVolumesToTheirLimits) {
    GameFolder folder;
    struct Case {
        const char* what;
        const char *music, *effects;  // the buttons' data
        int clicks;
        float volume;
        const char* label;
        float offset;
    };
    const Case cases[] = {
        {"up", "bgmup", "sfxup", 4, 1.0f, "10  /  10", -5.3f},
        {"down", "bgmdown", "sfxdown", 8, 0.0f, "0  /  10", -3.65f},
    };
    for (const Case& c : cases) {
        Script s;
        s.press("Settings").press("BgmSettings", c.music, c.clicks).press("SfxSettings", c.effects, c.clicks);
        // Each case starts from the default volumes, not from those the case
        // before kept in the player's settings.
        std::filesystem::remove_all(folder.path() + "/user");
        GameRun run = play(folder, s, s.frame() + 5);
        EXPECT_EQ(run.stats["currentLevel"].asString(), "LM") << c.what;
        EXPECT_EQ(shown(run, "SettingsPanelBG").size(), 1u) << c.what;
        EXPECT_EQ(tileTints(run), greyRowLitAt(2)) << c.what << ": the menu waits behind the panel";
        EXPECT_FLOAT_EQ(run.stats["sound"]["musicVolume"].asFloat(), c.volume) << c.what;
        EXPECT_FLOAT_EQ(run.stats["sound"]["effectVolume"].asFloat(), c.volume) << c.what;
        for (const char* id : {"bgmid", "sfxid"}) {
            const Json::Value* label = text(run, id);
            ASSERT_TRUE(label) << c.what << " " << id;
            EXPECT_EQ((*label)["text"].asString(), c.label) << c.what << " " << id;
            EXPECT_NEAR((*label)["offsetX"].asFloat(), c.offset, 1e-4) << c.what << " " << id;
            EXPECT_EQ((*label)["layer"].asString(), "PauseSetting22");
        }
    }
    // Opened, one step down each, closed: the menu is whole again.
    Script s;
    s.press("Settings").press("BgmSettings", "bgmdown").press("SfxSettings", "sfxdown");
    std::filesystem::remove_all(folder.path() + "/user");
    GameRun opened = play(folder, s, s.frame() + 5);
    ASSERT_TRUE(text(opened, "bgmid"));
    EXPECT_EQ((*text(opened, "bgmid"))["text"].asString(), "6  /  10");
    s.press("CloseSettings");
    std::filesystem::remove_all(folder.path() + "/user");
    GameRun closed = play(folder, s, s.frame() + 5);
    EXPECT_TRUE(shown(closed, "SettingsPanelBG").empty());
    EXPECT_FALSE(text(closed, "bgmid"));
    EXPECT_EQ(tileTints(closed), kWhiteRow);
    EXPECT_NEAR(closed.stats["sound"]["musicVolume"].asFloat(), 0.6f, 1e-5);
}

TEST(FrontEnd, TheCreditsOpenAboveTheirButtonAndClose) {
    GameFolder folder;
    Script s;
    s.press("Credits");
    GameRun open = play(folder, s, s.frame() + 5);
    const auto panel = shown(open, "CreditsPanelBG");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_FLOAT_EQ((*panel[0])["x"].asFloat(), kCredits.x);
    EXPECT_FLOAT_EQ((*panel[0])["y"].asFloat(), kCredits.y + 10);
    EXPECT_EQ((*panel[0])["layer"].asString(), "Pause");
    EXPECT_EQ(shown(open, "CloseButton").size(), 1u);
    EXPECT_EQ(tileTints(open), greyRowLitAt(3));
    // While it is open the menu behind does not answer.
    s.click(kPlay);
    s.press("CloseCredits");
    GameRun closed = play(folder, s, s.frame() + 5);
    EXPECT_EQ(closed.stats["currentLevel"].asString(), "LM");
    EXPECT_TRUE(shown(closed, "CreditsPanelBG").empty());
    EXPECT_EQ(tileTints(closed), kWhiteRow);
}

// "No" closes the question and gives the menu back; "yes" ends the game.
TEST(FrontEnd, QuittingAsksFirst) {
    GameFolder folder;
    Script ask;
    ask.press("Quit");
    GameRun asked = play(folder, ask, ask.frame() + 5);
    ASSERT_EQ(shown(asked, "ConfirmPanelBG").size(), 1u);
    EXPECT_FLOAT_EQ((*shown(asked, "ConfirmPanelBG")[0])["y"].asFloat(), 15.0f);
    EXPECT_EQ(shown(asked, "YesButton").size(), 1u);
    EXPECT_EQ(shown(asked, "NoButton").size(), 1u);
    EXPECT_EQ(tileTints(asked), kWhiteRow) << "quitting leaves the menu untinted";

    Script cancel = Script();
    cancel.press("Quit").press("ConfirmNo", "Quit").press("Settings");  // the menu answers again
    GameRun cancelled = play(folder, cancel, cancel.frame() + 5);
    EXPECT_EQ(cancelled.exitCode, 0);
    EXPECT_EQ(cancelled.stats["frames"].asInt(), cancel.frame() + 5) << "the game ran on";
    EXPECT_TRUE(shown(cancelled, "ConfirmPanelBG").empty());
    EXPECT_EQ(shown(cancelled, "SettingsPanelBG").size(), 1u);

    Script confirm;
    confirm.press("Quit").press("ConfirmNo", "Quit").press("Quit").press("ChangeLevel", "Quit");
    GameRun quit = play(folder, confirm, 400);
    EXPECT_EQ(quit.exitCode, 0) << quit.output;
    EXPECT_LT(quit.stats["frames"].asInt(), 400) << "the game ended at the yes";
}

TEST(FrontEnd, EscapeInTheMenuAsksAndItsYesEndsTheRun) {
    GameFolder folder;
    Script s;
    s.wait(5).key(0x1B).wait(5).press("ChangeLevel", "Quit");
    GameRun run = play(folder, s, 400);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.stats["missedClicks"].asInt(), 0) << run.output;
    EXPECT_LT(run.stats["frames"].asInt(), 400);
}

// Play and the tutorial lead, for now, to levels holding only their pause
// scene: Escape pauses and resumes them, and so does the resume button.
TEST(FrontEnd, PlayAndTutorialLeadToLevelsThatPauseAndResume) {
    GameFolder folder;
    // A player who has been through the tutorial: "Play" leads into the game.
    folder.writeFile("user/config/tunnelrush/settings.json", R"({"tunnelrushSettings": 1, "tutorialDone": true})");
    struct Case {
        const char *action, *data;  // the menu's button
        const char* level;
        const char* menu;  // where "Main menu" and its yes lead
    };
    for (const Case& c : {Case{"Play", "L1", "L1", "LM2"}, Case{"ChangeLevel", "LT", "LT", "LM"}}) {
        Script s;
        s.press(c.action, c.data).wait(10).key(0x1B).wait(5);
        GameRun paused = play(folder, s, s.frame());
        EXPECT_EQ(paused.stats["currentLevel"].asString(), c.level);
        EXPECT_TRUE(paused.stats["paused"].asBool()) << c.level;
        EXPECT_EQ(shown(paused, "PauseBoard").size(), 1u) << c.level;
        EXPECT_EQ(shown(paused, "PauseResume").size(), 1u) << c.level;
        EXPECT_EQ(pausedSounds(paused), "Music World Crowd Ambience Voice Announcement") << c.level;

        Script byKey = s;
        byKey.key(0x1B).wait(5);
        GameRun resumed = play(folder, byKey, byKey.frame());
        EXPECT_FALSE(resumed.stats["paused"].asBool()) << c.level;
        // The game opens on its outside view, where no station sounds: the
        // game holds the station's crowd and trains there itself.
        EXPECT_EQ(pausedSounds(resumed), std::string(c.level) == "L1" ? "World Crowd" : "") << c.level;
        EXPECT_TRUE(shown(resumed, "PauseBoard").empty()) << c.level;

        Script byButton = s;
        byButton.press("Resume").wait(5);
        GameRun clicked = play(folder, byButton, byButton.frame());
        EXPECT_FALSE(clicked.stats["paused"].asBool()) << c.level;
        EXPECT_TRUE(shown(clicked, "PauseBoard").empty()) << c.level;

        Script back = s;
        back.press("ConfirmPanel").press("ChangeLevel", c.menu).wait(10);
        GameRun menu = play(folder, back, back.frame());
        EXPECT_EQ(menu.stats["currentLevel"].asString(), c.menu) << c.level;
        EXPECT_EQ(tileTints(menu), kWhiteRow) << c.level;
        // The pause ended with its level: nothing of the sound stays held.
        EXPECT_EQ(pausedSounds(menu), "") << c.level;
    }
}

namespace {
// A hovered button grows by 10 x 0.05 a frame until it is past 1.1 times
// its base scale.
float grownScale(float base) {
    float s = base;
    while (s <= 1.1f * base) s += 0.5f;
    return s;
}

struct Opener {
    const char* name;
    bool paused;  // on the pause screen of "L1", else in the main menu
    Point at;
    float scaleX, scaleY, ratioX, ratioY;  // the button's base scale and collider
    const char* picture;
    const char* action;
    const char* closer;  // the action of the panel's button that closes it again
};

const Opener kOpeners[] = {
    {"MenuSettings", false, kSettings, 8, 6.5f, 0.95f, 0.93f, "MenuSettings", "Settings", "CloseSettings"},
    {"MenuCredits", false, kCredits, 8, 6.5f, 0.95f, 0.93f, "MenuCredits", "Credits", "CloseCredits"},
    {"MenuQuit", false, kQuit, 8, 6.5f, 0.95f, 0.93f, "MenuQuit", "Quit", "ConfirmNo"},
    {"PauseSettings", true, {0, -1.5f}, 12, 3.5f, 0.96f, 0.88f, "PauseSettings", "Settings", "CloseSettings"},
    {"PauseMainMenu", true, {0, -10}, 12, 3.5f, 0.96f, 0.88f, "PauseMainMenu", "ConfirmPanel", "ConfirmNo"},
    {"PauseQuit", true, {0, -18.5f}, 12, 3.5f, 0.96f, 0.88f, "PauseQuit", "Quit", "ConfirmNo"},
};

// Points across a span, no more than 3.5 units apart (less than the 4 units
// in which the cursor touches the smallest panel button), its ends included.
std::vector<float> across(float centre, float half) {
    const int steps = int(std::ceil(2 * half / 3.5f));
    std::vector<float> at;
    for (int i = 0; i <= steps; ++i) at.push_back(centre - half + 2 * half * float(i) / float(steps));
    return at;
}

void PrintTo(const Opener& o, std::ostream* out) { *out << o.name; }

class OneClickOneThing : public testing::TestWithParam<Opener> {};
}  // namespace

// One click does one thing: the panel an opener opens lies partly under the
// grown opener, and none of its buttons takes the click that opened it. The
// opener is clicked all over its grown box, each time closed again, and the
// run's actions are counted.
TEST_P(OneClickOneThing, TheClickThatOpensAPanelDoesNothingElse) {
    const Opener& o = GetParam();
    GameFolder folder;
    // A player who has been through the tutorial: "Play" leads into the game.
    folder.writeFile("user/config/tunnelrush/settings.json", R"({"tunnelrushSettings": 1, "tutorialDone": true})");
    Script s;
    if (o.paused) s.press("Play").wait(10).key(0x1B).wait(5);
    const float halfX = grownScale(o.scaleX) * o.ratioX * 0.98f, halfY = grownScale(o.scaleY) * o.ratioY * 0.98f;
    int clicks = 0;
    for (float x : across(o.at.x, halfX))
        for (float y : across(o.at.y, halfY)) {
            s.clickAfterHover(o.at, {x, y}).press(o.closer);
            ++clicks;
        }
    // And hovered once more, to see it at the size the clicks assumed.
    s.hover(o.at, 6);
    GameRun run = play(folder, s, s.frame() + 2);

    EXPECT_EQ(run.stats["frames"].asInt(), s.frame() + 2) << "the game ran on";
    EXPECT_EQ(run.stats["currentLevel"].asString(), o.paused ? "L1" : "LM");
    std::map<std::string, int> expected = {{o.action, clicks}, {o.closer, clicks}};
    if (o.paused) expected["Play"] = 1;  // the way in
    std::map<std::string, int> ran;
    for (const std::string& name : run.stats["actionsRun"].getMemberNames())
        ran[name] = run.stats["actionsRun"][name].asInt();
    EXPECT_EQ(ran, expected) << "a click that opened a panel did more";
    EXPECT_FLOAT_EQ(run.stats["sound"]["musicVolume"].asFloat(), 0.7f);
    EXPECT_FLOAT_EQ(run.stats["sound"]["effectVolume"].asFloat(), 0.7f);
    for (const char* panel : {"SettingsPanelBG", "CreditsPanelBG", "ConfirmPanelBG"})
        EXPECT_TRUE(shown(run, panel).empty()) << panel << " still open";
    ASSERT_EQ(shown(run, o.picture).size(), 1u);
    EXPECT_FLOAT_EQ((*shown(run, o.picture)[0])["sx"].asFloat(), grownScale(o.scaleX));
    EXPECT_FLOAT_EQ((*shown(run, o.picture)[0])["sy"].asFloat(), grownScale(o.scaleY));
}

INSTANTIATE_TEST_SUITE_P(EveryOpener, OneClickOneThing, testing::ValuesIn(kOpeners),
                         [](const testing::TestParamInfo<Opener>& info) { return std::string(info.param.name); });
