// The player's settings file: read over the defaults, written when a setting
// changes, and never the cause of a lost file or a failed start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/PlayerNotices.h"
#include "core/UserFolders.h"
#include "core/UserSettings.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"
#include "support/Unprivileged.h"

namespace {
// The values a load starts from. They are set here so that the expected results do not depend on
// what UserSettings itself starts with.
UserSettings defaults() {
    UserSettings d;
    d.musicVolume = 0.7f;
    d.effectVolume = 0.4f;
    d.fullScreen = false;
    return d;
}

struct Loaded {
    UserSettings settings;
    std::string output;
};

Loaded load(SettingsFile& file) {
    testing::internal::CaptureStdout();
    Loaded l{file.load(defaults()), ""};
    l.output = testing::internal::GetCapturedStdout();
    return l;
}

int lines(const std::string& text) {
    int n = 0;
    // The comparison adds 1 for each newline; a last line without one would not be counted.
    for (char c : text) n += c == '\n';
    return n;
}
}  // namespace

TEST(UserSettingsTest, AGoodFileIsReadAndEveryBadOneGivesOneLineAndTheDefaults) {
    ScratchFolder folder;
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "[";
    struct Case {
        const char* what;
        std::string text;
        UserSettings expected;
        int consoleLines;
    };
    UserSettings good = defaults();
    good.musicVolume = 0.2f;
    good.effectVolume = 1.0f;
    good.fullScreen = true;
    UserSettings partly = defaults();
    partly.effectVolume = 0.5f;
    UserSettings done = defaults();
    done.tutorialDone = true;
    const Case cases[] = {
        // A file from before the tutorial was kept reads as "not done": that
        // player is offered the tutorial once.
        {"the tutorial done", R"({"tunnelrushSettings": 1, "tutorialDone": true})", done, 0},
        {"the tutorial flag of the wrong type", R"({"tunnelrushSettings": 1, "tutorialDone": 1})", defaults(), 1},
        {"good", R"({"tunnelrushSettings": 1, "musicVolume_": 0.2, "effectVolume_": 1, "fullScreen_": true})", good, 0},
        {"only some keys", R"({"tunnelrushSettings": 1, "effectVolume_": 0.5})", partly, 0},
        {"one value bad, the rest read",
         R"({"tunnelrushSettings": 1, "musicVolume_": 7, "effectVolume_": 0.5, "fullScreen_": "yes"})", partly, 1},
        {"broken", R"({"tunnelrushSettings": 1, "musicVolume_": )", defaults(), 1},
        {"truncated to nothing", "", defaults(), 1},
        {"an array", "[1, 2, 3]", defaults(), 1},
        {"deeply nested", deep, defaults(), 1},
        {"not ours", R"({"volume": 0.3})", defaults(), 1},
        {"a version that is no number", R"({"tunnelrushSettings": "one", "musicVolume_": 0.2})", defaults(), 1},
        {"newer", R"({"tunnelrushSettings": 2, "musicVolume_": 0.2})", defaults(), 1},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("settings.json", c.text);
        SettingsFile file(path);
        playernotices::takeWaiting();
        const Loaded l = load(file);
        EXPECT_EQ(l.settings, c.expected) << c.what;
        EXPECT_EQ(lines(l.output), c.consoleLines) << c.what << ": " << l.output;
        // What the console says, the player is told in the game too.
        EXPECT_EQ(int(playernotices::takeWaiting().size()), c.consoleLines) << c.what;
        if (c.consoleLines) {
            EXPECT_NE(l.output.find(path), std::string::npos) << c.what << ": " << l.output;
        }
        // Reading never rewrites the file.
        EXPECT_EQ(readFileText(path), c.text) << c.what;
    }
    // No file at all: the defaults, silently.
    SettingsFile none((folder.path() / "absent" / "settings.json").string());
    const Loaded l = load(none);
    EXPECT_EQ(l.settings, defaults());
    EXPECT_EQ(l.output, "");
}

TEST(UserSettingsTest, AChangeIsWrittenAndReadBackAndABadFileWaitsForOne) {
    ScratchFolder folder;
    // The folder is made when the first change is written.
    const std::string path = (folder.path() / "config" / "tunnelrush" / "settings.json").string();
    SettingsFile file(path);
    // Loading comes first, because keep compares with what was loaded to decide whether anything
    // has to be written.
    load(file);
    EXPECT_TRUE(file.keep(defaults()));  // nothing changed: nothing written
    EXPECT_FALSE(std::filesystem::exists(path));
    UserSettings louder = defaults();
    louder.musicVolume = 0.9f;
    louder.fullScreen = true;
    louder.tutorialDone = true;
    EXPECT_TRUE(file.keep(louder));
    // A second object reads from disk, so the check sees what was saved and not what the first one
    // remembers.
    SettingsFile again(path);
    EXPECT_EQ(load(again).settings, louder);

    // A broken file stays as it is until the player changes something.
    const std::string broken = folder.write("broken.json", "{\"tunnelrushSettings\": 1, ");
    SettingsFile b(broken);
    load(b);
    // After the failed load the current settings are the defaults. Keeping them is no change, so
    // the broken text must survive.
    b.keep(b.current());
    EXPECT_EQ(readFileText(broken), "{\"tunnelrushSettings\": 1, ");
    // The first real change replaces the broken file with a complete one.
    b.keep(louder);
    SettingsFile bAgain(broken);
    EXPECT_EQ(load(bAgain).settings, louder);

    // A newer game's file is never written over.
    const std::string newer = folder.write("newer.json", R"({"tunnelrushSettings": 9, "musicVolume_": 0.1})");
    SettingsFile n(newer);
    load(n);
    // The settings differ from the loaded ones, so only the higher version, 9, holds the write
    // back.
    n.keep(louder);
    EXPECT_EQ(readFileText(newer), R"({"tunnelrushSettings": 9, "musicVolume_": 0.1})");
}

TEST(UserFoldersTest, TheVariablesWinWhenAbsoluteAndHomeOtherwise) {
    const char* keep[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "HOME"};
    // The values are copied, because setenv and unsetenv may invalidate what getenv returned. The
    // flags tell a variable that was unset from one that was empty.
    std::string saved[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* v = std::getenv(keep[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(userfolders::config(), "/elsewhere/config/tunnelrush");
    // The relative path is passed over as if the variable were unset, so the usual folder under
    // HOME is used.
    EXPECT_EQ(userfolders::data(), "/home/player/.local/share/tunnelrush");
    EXPECT_EQ(userfolders::state(), "/home/player/.local/state/tunnelrush");
    unsetenv("HOME");
    // With neither an absolute variable nor HOME there is no folder to name, and the empty string
    // says so.
    EXPECT_EQ(userfolders::data(), "");
    // A failed EXPECT does not leave the test, so the environment is restored for later tests even
    // then. Variables that were unset are removed again, not set to empty.
    for (int i = 0; i < 4; ++i)
        if (had[i])
            setenv(keep[i], saved[i].c_str(), 1);
        else
            unsetenv(keep[i]);
}

// A settings file the player may not open is not a damaged one: the
// defaults are used, and no change of a setting writes over it.
TEST(UserSettingsTest, AFileThatCannotBeOpenedIsNeverWrittenOver) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const std::string text = R"({"tunnelrushSettings": 1, "musicVolume_": 0.2})";
    const std::string path = folder.write("settings.json", text);
    fs::permissions(folder.path().parent_path(), fs::perms::all);
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(path, fs::perms::none);
    testing::internal::CaptureStdout();
    const int failedStep = asUnprivileged([&] {
        SettingsFile file(path);
        if (!(file.load(defaults()) == defaults())) return 1;
        UserSettings louder = defaults();
        louder.musicVolume = 0.9f;
        file.keep(louder);
        return 0;
    });
    const std::string output = testing::internal::GetCapturedStdout();
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(failedStep, 0) << output;
    EXPECT_NE(output.find("Permission denied"), std::string::npos) << output;
    EXPECT_EQ(readFileText(path), text);
}
