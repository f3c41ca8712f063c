// The data check (tools/check, run by data editors as build/tools/check_data
// build/game) on the built game folder, which must pass, and on a table of
// bad data, one fixture for each kind of name that can fail to resolve.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "check/DataCheck.h"
#include "core/JsonRead.h"
#include "support/ScratchFolder.h"
#include "tools/Probes.h"

namespace fs = std::filesystem;

namespace {

// The fixtures below bring their own data folder but borrow the built game's assets, so "Mouse"
// and "UIClick.wav" in the good archetype have to exist there, and "Moose" must not.
const fs::path kAssets = fs::path(GAME_DIR) / "Assets";

// The game as built: the committed data beside the baked assets (the
// built game's own Data/ is rewritten by every game played from it).
void makeBuiltGame(const ScratchFolder& game) {
    game.copyIn(fs::path(COMMITTED_DATA_DIR), "Data");
    fs::create_directory_symlink(kAssets, game.path() / "Assets");
}

// Ends each line with a newline and gives "" for an empty list. The tests use it both as the
// failure message and as one text in which to search for an expected problem.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

}  // namespace

TEST(DataCheck, EveryNameInTheGamesDataResolves) {
    ScratchFolder game;
    makeBuiltGame(game);
    const datacheck::Result result = datacheck::checkGameFolder(game.path().string());
    EXPECT_TRUE(result.problems.empty()) << joined(result.problems);
    EXPECT_GE(result.filesChecked, 2);  // it really found the game's data
}

// Runs a table of small data folders through the check. A bad case must give exactly one problem
// containing the expected text, so a missed name fails the test and so does a second complaint
// about the names that are right.
TEST(DataCheck, UnresolvedNamesAreReportedWithTheirFile) {
    // Holds one resolving name each of a component, an animation, a layer, a sound and a font. Its
    // first element is called "thing" because an archetype has to carry the name of its file,
    // thing.json. It serves both as the first case and as the archetype the other cases may refer
    // to.
    const std::string good =
        R"({"Archetype": [{"componentname": "EntityInfo", "archetypename": "thing"},
                          {"componentname": "Transform", "currAnimation": "Mouse", "layer_name_": "Objects",
                           "trackName_": "UIClick.wav", "fontname": "ROCKEB.ttf"}]})";
    // The text in what also becomes the name of the case's folder, so it must be unique in the
    // table and usable as a file name.
    struct Case {
        const char* what;
        std::string file;  // under Data/
        std::string text;
        std::string expected;  // "" = no problem at all
    };
    // The expected text is searched for as a part of the report, so some rows leave out the file.
    // The last row guards the order of reading: menu.json sorts before thing.json yet refers to
    // "thing", so a check that knew only the archetypes read so far would report it wrongly.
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
        {"unknown layer", "Archetypes/bad.json",
         R"({"Archetype": [{"archetypename": "bad"}, {"componentname": "Sprite", "layer_name_": "Attic"}]})",
         "Archetypes/bad.json: unknown layer \"Attic\""},
        {"unknown text layer", "Archetypes/bad.json",
         R"({"Archetype": [{"archetypename": "bad"}, {"componentname": "FontComponent",
             "textdetails": {"0": {"text": "hi", "fontname": "ROCKEB.ttf", "layer": "Attic"}}}]})",
         "Archetypes/bad.json: unknown text layer \"Attic\""},
        {"archetype under another name", "Archetypes/bad.json", R"({"Archetype": [{"archetypename": "good"}]})",
         "Archetypes/bad.json: element 0 should name its file, not \"good\""},
        {"broken file", "Level/L_S.json", R"({"Level": [)", "Level/L_S.json: does not parse"},
        {"a level file without its list", "Level/L_S.json", R"({"Archetype": []})",
         "Level/L_S.json: has no list \"Level\""},
        {"child whose file sorts after its parent's", "Archetypes/menu.json",
         R"({"Archetype": [{"archetypename": "menu"},
             {"buttonlist_": {"0": [{"archetypename": "thing"}]}}]})",
         ""},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        // A folder of its own for each case keeps the files of one row from being seen by the
        // next, although all rows share one scratch folder.
        const std::string data = std::string(c.what) + "/";
        scratch.write(data + "Archetypes/thing.json", good);
        // The good case expects no problem with this empty file, so the font is matched by its
        // name and not by its content.
        scratch.write(data + "Font/ROCKEB.ttf", "");
        // "Objects" is the one layer defined here, which is what makes "Attic" unknown in the two
        // layer cases.
        scratch.write(data + "Layer/layer.json", R"({"Layer": [{"Layername": "Objects", "Layerorder": 0}]})");
        // Written after the common files. The first row puts the same text over thing.json; the
        // others add a file beside it.
        scratch.write(data + c.file, c.text);
        // Takes the data and the assets as two folders, so a fixture needs no assets of its own.
        // checkGameFolder, used elsewhere here, finds both under one game folder.
        const auto problems = datacheck::check(scratch.path() / c.what, kAssets).problems;
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << c.what << ":\n" << joined(problems);
        } else {
            EXPECT_EQ(problems.size(), 1u) << c.what << ":\n" << joined(problems);
            EXPECT_NE(joined(problems).find(c.expected), std::string::npos) << c.what << ":\n" << joined(problems);
        }
    }
}

// The program a data editor runs: clean data passes with one line, a bad
// name fails naming its file, and a folder that is no game folder fails too
// rather than passing with nothing checked.
TEST(DataCheck, TheToolPassesTheBuiltGameAndFailsOnABadName) {
    std::string output;
    ScratchFolder game;
    makeBuiltGame(game);
    EXPECT_EQ(probe::run(std::string(CHECK_DATA_EXE) + " " + game.path().string(), output), 0) << output;
    EXPECT_NE(output.find("resolves"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;

    game.write("Data/Level/LBad_Sce1.json", R"({"Level": [{"componentlist": [{"archetypename": "Ghost"}]}]})");
    EXPECT_EQ(probe::run(std::string(CHECK_DATA_EXE) + " " + game.path().string(), output), 1) << output;
    EXPECT_NE(output.find("Level/LBad_Sce1.json: unknown archetype \"Ghost\"\n"), std::string::npos) << output;

    EXPECT_EQ(probe::run(std::string(CHECK_DATA_EXE) + " " + (game.path() / "Nowhere").string(), output), 1) << output;
    EXPECT_NE(output.find("no archetype or level file"), std::string::npos) << output;
    EXPECT_EQ(probe::run(CHECK_DATA_EXE, output), 2) << output;
    EXPECT_NE(output.find("usage: check_data"), std::string::npos) << output;
}

// A mod checked as the game lays it: the example mod passes; a mod's broken
// file and a mod's unknown name fail, each line naming the mod and the file.
TEST(DataCheck, TheToolChecksAModLaidOverTheGame) {
    std::string output;
    const std::string example = std::string(SOURCE_DIR) + "/docs/mods/cheap-leases";
    EXPECT_EQ(probe::run(std::string(CHECK_DATA_EXE) + " --mod " + example + " " + GAME_DIR, output), 0) << output;
    EXPECT_NE(output.find("cheap-leases over"), std::string::npos) << output;

    ScratchFolder mod;
    mod.write("Data/GlobalGC/Lease.json", "{\"Cost_1\": ");
    mod.write(
        "Data/Archetypes/Kiosk.json",
        R"({"Archetype": [{"componentname": "EntityInfo", "archetypename": "Kiosk"}, {"componentname": "Ghost"}]})");
    EXPECT_EQ(probe::run(std::string(CHECK_DATA_EXE) + " --mod " + mod.path().string() + " " + GAME_DIR, output), 1)
        << output;
    EXPECT_NE(output.find("mod \"game\": Data/GlobalGC/Lease.json is not JSON"), std::string::npos) << output;
    EXPECT_NE(output.find("mod \"game\": Data/Archetypes/Kiosk.json: unknown component \"Ghost\""), std::string::npos)
        << output;
    EXPECT_EQ(
        probe::run(std::string(CHECK_DATA_EXE) + " --mod " + (mod.path() / "none").string() + " " + GAME_DIR, output),
        1)
        << output;
    EXPECT_NE(output.find("is no folder"), std::string::npos) << output;
}

// The game moves a parent's children to the layer one order above the
// parent's, so the orders must run without a gap; every layer the code
// names must be there, and the carried shop's layer must be the top one.
TEST(DataCheck, TheLayerFileOrdersEveryLayerTheCodeNames) {
    Json::Value root;
    ASSERT_TRUE(json::parseFile((fs::path(TEST_DATA_DIR) / ".." / ".." / "data/Layer/layer.json").string(), root));
    // A map sorted by order gives the lowest and the highest layer directly, and its refusal of a
    // second entry for one key shows two layers sharing an order. The set does the same for names.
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
    // An empty map has no first or last entry to read, so the test must stop here rather than go
    // on.
    ASSERT_FALSE(byOrder.empty());
    EXPECT_EQ(byOrder.begin()->first, 0);
    // The orders are distinct and start at 0, so the highest equals the count less one exactly
    // when none is left out: 0, 1, 3 would give 3 against 2.
    EXPECT_EQ(byOrder.rbegin()->first, int(byOrder.size()) - 1) << "a gap in the orders";
    EXPECT_EQ(byOrder.rbegin()->second, "Tutorial");
    // Gives -1 for a name that is not there. The comparisons below could then pass by chance, but
    // the loop over the names has already reported the missing layer.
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

// The guide's bubble counts the tutorial's steps with its frame: a bubble
// with fewer frames than steps would wrap the tutorial back to its start.
TEST(DataCheck, ABubbleWithFewerFramesThanTheTutorialHasStepsIsRefused) {
    ScratchFolder scratch;
    // The two sides of the limit: 31 frames are one too few, 32 are just enough.
    for (int frames : {31, 32}) {
        const std::string base = "bubble" + std::to_string(frames) + "/";
        // The tool fails a folder without any archetype or level file, so each fixture has one
        // valid archetype, leaving the bubble as the only thing that can be wrong.
        scratch.write(base + "Data/Archetypes/thing.json", R"({"Archetype": [{"archetypename": "thing"}]})");
        Json::Value sheet;
        for (int i = 1; i <= frames; ++i) {
            Json::Value frame;
            // Frames are numbered from 01 with two digits, so the names run from "SpeechBubble%01"
            // to "SpeechBubble%32". The problem is reported under the part before the percent
            // sign.
            frame["filename"] = "SpeechBubble%" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            sheet["frames"].append(frame);
        }
        scratch.write(base + "Assets/Spritesheet.json", json::write(sheet));
        const auto problems = datacheck::checkGameFolder(scratch.path() / ("bubble" + std::to_string(frames))).problems;
        if (frames < 32) {
            // Stops the test if the count is wrong, because the next line reads the first problem.
            ASSERT_EQ(problems.size(), 1u) << joined(problems);
            EXPECT_NE(problems[0].find("\"SpeechBubble\" has 31 frames"), std::string::npos) << problems[0];
        } else {
            EXPECT_TRUE(problems.empty()) << joined(problems);
        }
    }
}
