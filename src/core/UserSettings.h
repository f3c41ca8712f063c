#pragma once
// What the player sets and expects to find again at the next start: the
// music and effect volumes and full screen. They are kept in one small JSON
// file of the player's configuration folder (core/UserFolders.h), read once
// at start-up over the game's defaults and written, crash-safely, whenever
// one of them changes.
//
//     {"tunnelrushSettings": 1, "musicVolume_": 0.7, "effectVolume_": 0.7, "fullScreen_": false,
//      "tutorialDone": false}
//
// "tutorialDone" is set once the player has been through the tutorial: until
// then "Play" on the main menu starts the tutorial. A file without it (from
// before it existed) reads as not done.
//
// A file that is broken, not ours, or from a newer game gives one console
// line and the defaults. A broken or foreign file is replaced only once the
// player changes a setting; a newer game's file is never written over.

#include <string>

struct UserSettings {
    float musicVolume = 0.7f;
    float effectVolume = 0.7f;
    bool fullScreen = false;
    bool tutorialDone = false;
    bool operator==(const UserSettings&) const = default;
};

class SettingsFile {
public:
    static constexpr int kVersion = 1;

    // An empty path keeps nothing: every setting lasts for the run only.
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}

    // The settings of the file over `defaults`; a value of the wrong type or
    // out of range keeps its default (one line names it).
    const UserSettings& load(const UserSettings& defaults);
    // The player changed something: written when it differs from what the
    // file holds. False (with one line) when the file cannot be written.
    bool keep(const UserSettings& now);

    const UserSettings& current() const { return current_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    UserSettings current_;
    bool mayWrite_ = true;
};
