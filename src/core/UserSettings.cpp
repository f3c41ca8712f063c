/*
 * Loads the player's settings over the caller's defaults and writes them back when they change.
 * load branches on what readPlayerFile found: only a readable file is merged member by member, and
 * the other outcomes leave the defaults in current_. The two methods share current_, the settings
 * in force, and mayWrite_, which says whether the file may be replaced. load has to run before
 * keep, since keep compares against the one and obeys the other.
 */
#include "core/UserSettings.h"

#include <filesystem>
#include <system_error>

#include "core/Console.h"
#include "core/Files.h"
#include "core/JsonRead.h"
#include "core/PlayerNotices.h"
#include "core/UserFolders.h"

namespace {
// A volume in [0, 1] is taken; anything else present is named in `wrong`.
void volumeIn(const Json::Value& object, const char* key, float& volume, std::string& wrong) {
    const Json::Value& v = json::member(object, key);
    if (v.isNull()) return;
    // Both bounds count as valid, and the range is tested before narrowing to float. A 1.5 or a
    // text leaves `volume` alone and adds the key, so two bad volumes give "musicVolume_,
    // effectVolume_".
    if (v.isNumeric() && v.asDouble() >= 0.0 && v.asDouble() <= 1.0)
        volume = v.asFloat();
    else
        wrong += std::string(wrong.empty() ? "" : ", ") + key;
}
}  // namespace

const UserSettings& SettingsFile::load(const UserSettings& defaults) {
    current_ = defaults;
    // Reset here so that a refusal from an earlier load does not outlast it.
    mayWrite_ = true;
    Json::Value document;
    int version = 0;
    std::string why;
    // With kVersion at 1, a file marked 2 comes back as Newer and one marked 0 as Foreign.
    switch (userfolders::readPlayerFile(path_, "tunnelrushSettings", kVersion, document, version, &why)) {
        case userfolders::PlayerFile::Missing:
            // Having no file is normal, so nothing is reported; mayWrite_ stays true and the first
            // change creates it.
            return current_;
        case userfolders::PlayerFile::Denied:
            // What cannot be read may still be the player's: it is never written over.
            mayWrite_ = false;
            console::line("Settings: ", path_, " cannot be opened (", why,
                          "); the defaults are used and the file is left as it is");
            playernotices::tellPlayer("Your settings file cannot be opened, so the usual settings are used.");
            return current_;
        case userfolders::PlayerFile::Unreadable:
            console::line("Settings: ", path_, " cannot be read as settings; the defaults are used until one changes");
            playernotices::tellPlayer("Your settings file is damaged, so the usual settings are used.");
            return current_;
        case userfolders::PlayerFile::Foreign:
            console::line("Settings: ", path_,
                          " is not a Tunnelrush settings file; the defaults are used until one changes");
            playernotices::tellPlayer("Your settings file is damaged, so the usual settings are used.");
            return current_;
        case userfolders::PlayerFile::Newer:
            mayWrite_ = false;
            console::line("Settings: ", path_, " is from a newer game (version ", version,
                          "); the defaults are used and the file is left as it is");
            playernotices::tellPlayer(
                "Your settings come from a newer Tunnelrush: they are kept, and the usual settings are used.");
            return current_;
        case userfolders::PlayerFile::Readable:
            break;
    }
    UserSettings read = defaults;
    std::string wrong;
    volumeIn(document, "musicVolume_", read.musicVolume, wrong);
    volumeIn(document, "effectVolume_", read.effectVolume, wrong);
    const Json::Value& full = json::member(document, "fullScreen_");
    if (full.isBool())
        read.fullScreen = full.asBool();
    else if (!full.isNull())
        wrong += std::string(wrong.empty() ? "" : ", ") + "fullScreen_";
    const Json::Value& done = json::member(document, "tutorialDone");
    if (done.isBool())
        read.tutorialDone = done.asBool();
    else if (!done.isNull())
        wrong += std::string(wrong.empty() ? "" : ", ") + "tutorialDone";
    // Bad values do not clear mayWrite_: the next change rewrites the whole file, with the
    // defaults in their place.
    if (!wrong.empty()) {
        console::line("Settings: ", path_, ": ", wrong, " out of range or of the wrong type; default kept");
        playernotices::tellPlayer("Some of your settings were out of range; the usual values are used for them.");
    }
    current_ = read;
    return current_;
}

bool SettingsFile::keep(const UserSettings& now) {
    // Unchanged settings are not written again: a broken file stays as it
    // is until the player changes something.
    const bool changed = !(now == current_);
    // Must follow the comparison above, which needs the old value. It comes before the early
    // return so that a change holds for this run even when nothing may be written.
    current_ = now;
    // True here means that no write was called for, not that the file holds `now`.
    if (path_.empty() || !mayWrite_ || !changed) return true;
    Json::Value document(Json::objectValue);
    document["tunnelrushSettings"] = kVersion;
    document["musicVolume_"] = json::floatValue(now.musicVolume);
    document["effectVolume_"] = json::floatValue(now.effectVolume);
    document["fullScreen_"] = now.fullScreen;
    document["tutorialDone"] = now.tutorialDone;
    std::error_code error;
    // With the error code passed, a folder that cannot be made does not throw; success is judged
    // by replaceFile alone.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    std::string why;
    if (!files::replaceFile(path_, json::write(document), &why)) {
        console::line("Settings: cannot write ", path_, ": ", why);
        return false;
    }
    return true;
}
