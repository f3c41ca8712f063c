// The data check: every archetype and level file under data/ is read, and
// every name in it that the game resolves at run time must resolve against
// the baked assets and the code's own tables. A name that does not would
// be skipped with a console line at best; here it fails CI, naming the file
// and the name.
//
// Checked where the data names them, wherever they sit in a file:
//   "archetypename"  an archetype file (and element 0 of an archetype file
//                    names the file itself, up to its first ".")
//   "componentname"  a component the code registers
//   "ScriptName"     a script the code registers
//   "buttontype_"    an action of the button-action table
//   "currAnimation"  a sheet animation or a baked whole texture
//   "trackName_"     a baked sound, ".wav" included
//   "fontname"       a font file in Data/Font/
//   "layer_name_"    a layer of Data/Layer/layer.json, once that file exists
//   "layer"          the same, for a text record
// A child written inside an archetype may name any archetype, whatever the
// order of their files: the game reads an embedded archetype first.
// Text nameids join when their table exists in the code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/JsonRead.h"
#include "level/ObjectFactory.h"
#include "script/ScriptRegistry.h"
#include "ui/ButtonActions.h"

namespace fs = std::filesystem;

namespace {

std::string keyOf(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.substr(0, name.find('.'));
}

class DataCheck {
public:
    DataCheck(const fs::path& data, const fs::path& assets) : data_(data) {
        for (const fs::path& f : filesIn(data / "Archetypes", ".json")) archetypes_.insert(keyOf(f));
        for (const fs::path& f : filesIn(data / "Font", ".ttf")) fonts_.insert(f.filename().string());
        for (const fs::path& f : filesIn(assets / "Music", ".wav")) sounds_.insert(f.filename().string());
        for (const fs::path& f : filesIn(assets, ".tga"))
            if (f.stem() != "Spritesheet") pictures_.insert(f.stem().string());
        // Sheet animations, grouped as the game's sheet registry groups them.
        Json::Value sheet;
        if (json::parseFile((assets / "Spritesheet.json").string(), sheet, json::ParseReport::Silent)) {
            std::string current;
            for (const Json::Value& frame : json::member(sheet, "frames")) {
                std::string name;
                json::readString(frame, "filename", name);
                if (name.find('%') != std::string::npos) current = name.substr(0, name.find('%'));
                pictures_.insert(current);
            }
        }
        Json::Value layers;
        hasLayers_ = json::parseFile((data / "Layer" / "layer.json").string(), layers, json::ParseReport::Silent);
        for (const Json::Value& layer : json::member(layers, "Layer")) {
            std::string name;
            if (json::readString(layer, "Layername", name)) layers_.insert(name);
        }
    }

    // One line per problem: "<file>: <what> \"<name>\"".
    std::vector<std::string> run() {
        problems_.clear();
        files_ = 0;
        for (const fs::path& f : filesIn(data_ / "Archetypes", ".json")) checkFile(f, true);
        for (const fs::path& f : filesIn(data_ / "Level", ".json")) checkFile(f, false);
        return problems_;
    }
    int filesChecked() const { return files_; }

private:
    static std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    void report(const fs::path& file, const std::string& what, const std::string& name) {
        problems_.push_back(fs::relative(file, data_).string() + ": " + what + " \"" + name + "\"");
    }

    void checkFile(const fs::path& file, bool archetype) {
        ++files_;
        Json::Value root;
        if (!json::parseFile(file.string(), root, json::ParseReport::Silent)) {
            report(file, "does not parse as JSON", file.filename().string());
            return;
        }
        const Json::Value& list = json::member(root, archetype ? "Archetype" : "Level");
        if (!list.isArray() || list.empty()) {
            report(file, "has no list", archetype ? "Archetype" : "Level");
            return;
        }
        if (archetype) {
            std::string own;
            json::readString(list[0], "archetypename", own);
            if (own != keyOf(file)) report(file, "element 0 should name its file, not", own);
        }
        walk(file, root, archetype);
    }

    void walk(const fs::path& file, const Json::Value& v, bool archetypeFile) {
        if (v.isArray()) {
            for (const Json::Value& item : v) walk(file, item, archetypeFile);
            return;
        }
        if (!v.isObject()) return;
        auto text = [&](const char* key, std::string& out) { return json::readString(v, key, out); };
        std::string s;
        if (!archetypeFile && text("archetypename", s) && !archetypes_.count(s)) report(file, "unknown archetype", s);
        if (text("componentname", s) && !ComponentRegistry::instance().find(s)) report(file, "unknown component", s);
        if (text("ScriptName", s) && !ScriptRegistry::instance().find(s)) report(file, "unknown script", s);
        if (text("buttontype_", s) && !findButtonAction(s)) report(file, "unknown action", s);
        if (text("currAnimation", s) && !s.empty() && !pictures_.count(s))
            report(file, "unknown animation or texture", s);
        if (text("trackName_", s) && !sounds_.count(s)) report(file, "unknown sound", s);
        if (text("fontname", s) && !fonts_.count(s)) report(file, "unknown font", s);
        if (hasLayers_ && text("layer_name_", s) && !layers_.count(s)) report(file, "unknown layer", s);
        if (hasLayers_ && text("layer", s) && !s.empty() && !layers_.count(s)) report(file, "unknown text layer", s);
        for (const auto& key : v.getMemberNames()) walk(file, v[key], archetypeFile);
    }

    fs::path data_;
    std::set<std::string> archetypes_, fonts_, sounds_, pictures_, layers_;
    bool hasLayers_ = false;
    std::vector<std::string> problems_;
    int files_ = 0;
};

const fs::path kAssets = fs::path(GAME_DIR) / "Assets";

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

}  // namespace

TEST(DataCheck, EveryNameInTheGamesDataResolves) {
    DataCheck check(fs::path(TEST_DATA_DIR) / ".." / ".." / "data", kAssets);
    const auto problems = check.run();
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
    EXPECT_GE(check.filesChecked(), 2);  // it really found the game's data
}

TEST(DataCheck, UnresolvedNamesAreReportedWithTheirFile) {
    const std::string good =
        R"({"Archetype": [{"componentname": "EntityInfo", "archetypename": "thing"},
                          {"componentname": "Transform", "currAnimation": "Mouse",
                           "trackName_": "UIClick.wav", "fontname": "ROCKEB.ttf"}]})";
    struct Case {
        const char* what;
        std::string file;  // under Data/
        std::string text;
        std::string expected;  // "" = no problem at all
    };
    const std::vector<Case> cases = {
        {"all good", "Archetypes/thing.json", good, ""},
        {"unknown archetype", "Level/L_S.json",
         R"({"Level": [{"componentlist": [{"archetypename": "thing"}, {"archetypename": "Ghost"}]}]})",
         "Level/L_S.json: unknown archetype \"Ghost\""},
        {"unknown animation", "Archetypes/bad.json",
         R"({"Archetype": [{"archetypename": "bad"}, {"componentname": "Transform", "currAnimation": "Moose"}]})",
         "Archetypes/bad.json: unknown animation or texture \"Moose\""},
        {"sound without its extension", "Archetypes/bad.json",
         R"({"Archetype": [{"archetypename": "bad"}, {"trackName_": "UIClick"}]})",
         "Archetypes/bad.json: unknown sound \"UIClick\""},
        {"unknown component", "Archetypes/bad.json",
         R"({"Archetype": [{"archetypename": "bad"}, {"componentname": "Teleporter"}]})",
         "unknown component \"Teleporter\""},
        {"unknown script", "Level/L_S.json",
         R"({"Level": [{"componentlist": [{"componentname": "ScriptComponent",
             "scriptvec": [{"ScriptName": "NoSuchScript"}]}]}]})",
         "Level/L_S.json: unknown script \"NoSuchScript\""},
        {"unknown action", "Archetypes/bad.json",
         R"({"Archetype": [{"archetypename": "bad"}, {"buttontype_": "Teleport", "buttondata_": "L1"}]})",
         "Archetypes/bad.json: unknown action \"Teleport\""},
        {"unknown font", "Archetypes/bad.json", R"({"Archetype": [{"archetypename": "bad", "fontname": "Comic.ttf"}]})",
         "unknown font \"Comic.ttf\""},
        {"archetype under another name", "Archetypes/bad.json", R"({"Archetype": [{"archetypename": "good"}]})",
         "Archetypes/bad.json: element 0 should name its file, not \"good\""},
        {"broken file", "Level/L_S.json", R"({"Level": [)", "Level/L_S.json: does not parse"},
        {"child whose file sorts after its parent's", "Archetypes/menu.json",
         R"({"Archetype": [{"archetypename": "menu"},
             {"buttonlist_": {"0": [{"archetypename": "thing"}]}}]})",
         ""},
    };
    for (const Case& c : cases) {
        const fs::path data = fs::absolute("checked") / c.what;
        fs::remove_all(data);
        write(data / "Archetypes/thing.json", good);
        write(data / "Font/ROCKEB.ttf", "");
        write(data / c.file, c.text);
        const auto problems = DataCheck(data, kAssets).run();
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << c.what << ":\n" << all;
        } else {
            EXPECT_EQ(problems.size(), 1u) << c.what << ":\n" << all;
            EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << ":\n" << all;
        }
    }
}

// The game moves a parent's children to the layer one order above the
// parent's, so the orders must run without a gap; every layer the code
// names must be there, and the carried shop's layer must be the top one.
TEST(DataCheck, TheLayerFileOrdersEveryLayerTheCodeNames) {
    Json::Value root;
    ASSERT_TRUE(json::parseFile((fs::path(TEST_DATA_DIR) / ".." / ".." / "data/Layer/layer.json").string(), root));
    std::map<int, std::string> byOrder;
    std::set<std::string> names;
    for (const Json::Value& layer : json::member(root, "Layer")) {
        std::string name;
        int order = -1;
        ASSERT_TRUE(json::readString(layer, "Layername", name));
        ASSERT_TRUE(json::readInt32(layer, "Layerorder", order)) << name;
        EXPECT_TRUE(byOrder.emplace(order, name).second) << "two layers at order " << order;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    for (const char* name : {"Objects", "UIDisplay", "Background", "Tutorial", "Pause", "PauseSetting22", "Shops",
                             "Tutorial1", "Tutorial3", "UIMenuDisplay", "UIMenuDisplay2"})
        EXPECT_TRUE(names.count(name)) << name << " is missing";
    ASSERT_FALSE(byOrder.empty());
    EXPECT_EQ(byOrder.begin()->first, 0);
    EXPECT_EQ(byOrder.rbegin()->first, int(byOrder.size()) - 1) << "a gap in the orders";
    EXPECT_EQ(byOrder.rbegin()->second, "Tutorial");
    auto order = [&](const std::string& name) {
        for (const auto& [o, n] : byOrder)
            if (n == name) return o;
        return -1;
    };
    // A panel takes its buttons and texts one layer up.
    EXPECT_EQ(order("PauseSetting22"), order("Pause") + 1);
    EXPECT_LT(order("Objects"), order("UIDisplay"));
    EXPECT_LT(order("UIMenuDisplay2"), order("Pause"));
}
