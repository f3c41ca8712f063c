/*
 * Gathers the names a game's data may use, then reads each archetype and level file and reports
 * names that match nothing. The Checker constructor fills the sets of names from the two folders
 * and may already record problems; run then walks the files and returns the one Result that both
 * phases write to. Components, scripts and button actions are looked up in the code's own tables
 * instead. checkMod wraps the same check, laying a mod's files over the game first and clearing
 * them afterwards.
 */
#include "check/DataCheck.h"

#include <map>
#include <set>

#include "core/Files.h"
#include "core/JsonRead.h"
#include "core/Mods.h"
#include "ecs/ComponentRegistry.h"
#include "game/tutorial/TutorialState.h"
#include "script/ScriptRegistry.h"
#include "ui/ButtonActions.h"

namespace fs = std::filesystem;

namespace datacheck {

namespace {

// Cuts at the first dot, so "Train.v2.json" gives "Train". A name without a dot stays whole,
// because substr takes npos as "to the end".
std::string keyOf(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

// The files the game itself would list: bare names, in its loading order.
std::vector<std::string> filesIn(const fs::path& folder, const std::string& extension) {
    return mods::listFiles((folder / ("*" + extension)).string());
}

// Good for a single run: a second one would add its problems and file count to those of the first.
class Checker {
public:
    Checker(const fs::path& data, const fs::path& assets) : data_(data) {
        // Archetypes are kept without their extension, fonts and sounds with it, as the data must
        // write them: "Crowd1.wav" is found, "Crowd1" is not.
        for (const std::string& f : filesIn(data / "Archetypes", ".json")) archetypes_.insert(keyOf(f));
        for (const std::string& f : filesIn(data / "Font", ".ttf")) fonts_.insert(f);
        for (const std::string& f : filesIn(assets / "Music", ".wav")) sounds_.insert(f);
        // The sheets: the sprite sheet, and every picture with a description
        // beside it (a sheet of its own, as the game reads it).
        std::vector<fs::path> sheets = {assets / "Spritesheet.json"};
        for (const std::string& f : filesIn(assets, ".tga")) {
            const std::string stem = fs::path(f).stem().string();
            // Already first in `sheets`; listing it again would count its frames twice.
            if (stem == "Spritesheet") continue;
            if (fs::exists(mods::resolve((assets / (stem + ".json")).string())))
                sheets.push_back(assets / (stem + ".json"));
            else
                pictures_.insert(stem);
        }
        // Sheet animations, grouped as the game's sheet registry groups them.
        for (const fs::path& sheetFile : sheets) {
            Json::Value sheet;
            if (!json::parseFile(sheetFile.string(), sheet, json::ParseReport::Silent)) {
                result_.problems.push_back(sheetFile.string() + ": the sprite sheet's description cannot be read");
                // The other sheets are still read. Names found only in this one stay unknown, so
                // data using them is reported as well.
                continue;
            }
            // Starts afresh for each sheet, so frames never join an animation of the sheet before.
            std::string current;
            for (const Json::Value& frame : json::member(sheet, "frames")) {
                std::string name;
                json::readString(frame, "filename", name);
                // The part before '%' names the animation, and a frame without '%' counts towards
                // the one before it. "Smoke%1" and "Smoke%2" give "Smoke" two frames.
                if (name.find('%') != std::string::npos) current = name.substr(0, name.find('%'));
                pictures_.insert(current);
                ++frameCounts_[current];
            }
            // The guide's bubble shows one frame per tutorial step, and its
            // frame is the step counter: a shorter animation would wrap the
            // counter back to the intro.
            auto bubble = frameCounts_.find(kBubble);
            // The flag keeps this to one line, since the test runs again after each sheet.
            if (bubble != frameCounts_.end() && bubble->second < kTutorialSteps && !bubbleReported_) {
                bubbleReported_ = true;
                result_.problems.push_back(sheetFile.string() + ": \"" + kBubble + "\" has " +
                                           std::to_string(bubble->second) + " frames; the tutorial has " +
                                           std::to_string(kTutorialSteps) + " steps and needs one frame for each");
            }
        }
        Json::Value layers;
        // Without a readable layer file both layer tests are switched off, instead of failing each
        // layer name in the data.
        hasLayers_ = json::parseFile((data / "Layer" / "layer.json").string(), layers, json::ParseReport::Silent);
        for (const Json::Value& layer : json::member(layers, "Layer")) {
            std::string name;
            if (json::readString(layer, "Layername", name)) layers_.insert(name);
        }
    }

    Result run() {
        for (const std::string& f : filesIn(data_ / "Archetypes", ".json")) checkFile("Archetypes/" + f, true);
        for (const std::string& f : filesIn(data_ / "Level", ".json")) checkFile("Level/" + f, false);
        if (result_.filesChecked == 0)
            result_.problems.push_back(data_.string() + ": no archetype or level file to check");
        return result_;
    }

private:
    void report(const std::string& file, const std::string& what, const std::string& name) {
        // A mod's file is named as the mod's, under the path it stands in for.
        const std::string mod = mods::modOf((data_ / file).string());
        const std::string where = mod.empty() ? file : "mod \"" + mod + "\": " + (data_ / file).string();
        result_.problems.push_back(where + ": " + what + " \"" + name + "\"");
    }

    void checkFile(const std::string& file, bool archetype) {
        // Counted before parsing, so a folder of broken files gets a line for each file and not
        // the line for an empty folder.
        ++result_.filesChecked;
        Json::Value root;
        if (!json::parseFile((data_ / file).string(), root, json::ParseReport::Silent)) {
            report(file, "does not parse as JSON", fs::path(file).filename().string());
            return;
        }
        const Json::Value& list = json::member(root, archetype ? "Archetype" : "Level");
        if (!list.isArray() || list.empty()) {
            report(file, "has no list", archetype ? "Archetype" : "Level");
            return;
        }
        const std::string key = keyOf(fs::path(file).filename().string());
        if (archetype) {
            std::string own;
            json::readString(list[0], "archetypename", own);
            // A wrong name does not end the check: the walk below still finds the file's other
            // problems in the same run.
            if (own != key) report(file, "element 0 should name its file, not", own);
        }
        walk(file, root, archetype);
    }

    // Looks for the known keys in each object at any depth, by calling itself on array items and
    // object members. Plain values end the recursion. `archetypeFile` is handed down unchanged, so
    // it describes the file and not the nesting level.
    void walk(const std::string& file, const Json::Value& v, bool archetypeFile) {
        if (v.isArray()) {
            for (const Json::Value& item : v) walk(file, item, archetypeFile);
            return;
        }
        if (!v.isObject()) return;
        auto text = [&](const char* key, std::string& out) { return json::readString(v, key, out); };
        std::string s;
        // `s` is shared by the tests below. In each one, text() comes before the lookup, so &&
        // lets a lookup see only a value just read from this object.
        if (!archetypeFile && text("archetypename", s) && !archetypes_.count(s)) report(file, "unknown archetype", s);
        if (text("componentname", s) && !ComponentRegistry::instance().find(s)) report(file, "unknown component", s);
        if (text("ScriptName", s) && !ScriptRegistry::instance().find(s)) report(file, "unknown script", s);
        if (text("buttontype_", s) && !findButtonAction(s)) report(file, "unknown action", s);
        // An empty name passes here and for "layer"; "trackName_" and "fontname" make no such
        // exception.
        if (text("currAnimation", s) && !s.empty() && !pictures_.count(s))
            report(file, "unknown animation or texture", s);
        if (text("trackName_", s) && !sounds_.count(s)) report(file, "unknown sound", s);
        if (text("fontname", s) && !fonts_.count(s)) report(file, "unknown font", s);
        if (hasLayers_ && text("layer_name_", s) && !layers_.count(s)) report(file, "unknown layer", s);
        if (hasLayers_ && text("layer", s) && !s.empty() && !layers_.count(s)) report(file, "unknown text layer", s);
        for (const auto& member : v.getMemberNames()) walk(file, v[member], archetypeFile);
    }

    fs::path data_;
    static constexpr const char* kBubble = "SpeechBubble";
    // Filled by the constructor and only read during the walk.
    std::set<std::string> archetypes_, fonts_, sounds_, pictures_, layers_;
    std::map<std::string, int> frameCounts_;
    bool bubbleReported_ = false;
    bool hasLayers_ = false;
    Result result_;
};

}  // namespace

Result check(const fs::path& data, const fs::path& assets) { return Checker(data, assets).run(); }

Result checkGameFolder(const fs::path& game) { return check(game / "Data", game / "Assets"); }

Result checkMod(const fs::path& mod) {
    fs::path folder = fs::absolute(mod).lexically_normal();
    // A trailing slash leaves the file name empty: "mods/snow/" has none, and its parent path
    // "mods/snow" gives "snow", the name the mod is laid and reported under.
    if (folder.filename().empty()) folder = folder.parent_path();
    const mods::Mod one{folder.filename().string(), folder.string(), {}, 0};
    std::vector<std::string> refused = mods::lay({one}, ".");
    // Relative paths, so the process must be running in the game's folder.
    Result result = check("Data", "Assets");
    // Must follow the check, because report still asks which mod a file belongs to. Without it the
    // mod would stay laid over the game for later checks in the same process.
    mods::clear();
    // Refused files come first, ahead of the problems found in the data.
    refused.insert(refused.end(), result.problems.begin(), result.problems.end());
    result.problems = std::move(refused);
    return result;
}

}  // namespace datacheck
