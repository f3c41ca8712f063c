// Mods laid over a small game folder: their order, their files standing in
// for the game's, and every kind of broken file refused with one line while
// the game's file stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JsonRead.h"
#include "core/Mods.h"
#include "support/ScratchFolder.h"

namespace {
// Broken mod files are judged against this table: its two names are the known ones, and both
// values are numbers.
const char* kLease = R"({"Cost_1": 80, "Duration_1": 3})";
const char* kArchetype = R"({"Archetype": [{"componentname": "EntityInfo", "archetypename": "Shop"}]})";

// A small game in a scratch folder. The tests use paths relative to it, such as
// Data/GlobalGC/Lease.json, so it must stay alive while they run.
struct ModFolder : ScratchFolder {
    ModFolder() {
        write("Data/GlobalGC/Lease.json", kLease);
        write("Data/Archetypes/Shop.json", kArchetype);
    }
    // The laid mods are global state, not part of this object. They are dropped here, before the
    // base destructor runs, so the next test starts without them.
    ~ModFolder() { mods::clear(); }
    // Works in two steps: read picks the mods and their order, lay then checks and lays their
    // files. Problems of the list therefore come before problems of files, and the tests index
    // them in that order.
    std::vector<std::string> lay() {
        std::vector<std::string> problems;
        const std::vector<mods::Mod> list = mods::read("mods", problems);
        for (const std::string& p : mods::lay(list, ".")) problems.push_back(p);
        return problems;
    }
    std::string text(const std::string& path) {
        Json::Value v;
        return json::parseFile(path, v, json::ParseReport::Silent) ? json::write(v) : "";
    }
};

// The brackets balance, so it is the depth of 5000 that gets this text refused, not a syntax
// error.
std::string deeplyNested() { return std::string(5000, '[') + std::string(5000, ']'); }
}  // namespace

TEST(Mods, LaterModsLieOverEarlierInTheOrderOfModsJsonOrByName) {
    ModFolder game;
    game.write("mods/alpha/Data/GlobalGC/Lease.json", R"({"Cost_1": 10})");
    game.write("mods/beta/Data/GlobalGC/Lease.json", R"({"Cost_1": 20})");
    game.write("mods/beta/Data/Archetypes/New.json", kArchetype);
    // A mod folder without files still counts as in use.
    game.makeFolder("mods/gamma");

    // By name, without a list: beta over alpha.
    EXPECT_TRUE(game.lay().empty());
    EXPECT_EQ(mods::inUse(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(mods::modOf("Data/GlobalGC/Lease.json"), "beta");
    Json::Value lease;
    // The game's own path is asked for and beta's file is read: 20, where the game has 80 and
    // alpha 10.
    ASSERT_TRUE(json::parseFile("Data/GlobalGC/Lease.json", lease));
    EXPECT_EQ(lease["Cost_1"].asInt(), 20);
    // New.json exists only in the mod and Shop.json only in the game; the listing joins them as
    // bare names, sorted.
    EXPECT_EQ(mods::listFiles("Data/Archetypes/*.json"), (std::vector<std::string>{"New.json", "Shop.json"}));
    EXPECT_EQ(mods::inUseLine(), "Mods: alpha, beta, gamma");

    // The list reverses them and leaves gamma out; a name twice, a name of
    // no folder and a name that is no text are each one line.
    game.write("mods/mods.json", R"({"order": ["beta", "alpha", "beta", "nowhere", 7]})");
    // Laid again with no clear between: the new order replaces the old one. alpha now comes last
    // and so lies on top.
    const std::vector<std::string> problems = game.lay();
    EXPECT_EQ(mods::inUse(), (std::vector<std::string>{"beta", "alpha"}));
    EXPECT_EQ(mods::modOf("Data/GlobalGC/Lease.json"), "alpha");
    // Three problems follow the order of the list's entries, the second beta, nowhere and 7; the
    // folder the list leaves out comes last.
    ASSERT_EQ(problems.size(), 4u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("\"beta\" twice"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("\"nowhere\""), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("no folder name"), std::string::npos) << problems[2];
    EXPECT_EQ(problems[3], "mod \"gamma\" is not in mods/mods.json; not used");

    mods::clear();
    EXPECT_EQ(mods::resolve("Data/GlobalGC/Lease.json"), "Data/GlobalGC/Lease.json");
    EXPECT_EQ(mods::inUseLine(), "No mods");
}

TEST(Mods, ABrokenModsJsonIsOneLineAndTheModsLieByName) {
    // In turn: cut short, no JSON at all, an order that is a text, a list at the top, and nesting
    // too deep.
    for (const std::string& list : {std::string("{\"order\": [\"b\""), std::string("not json"),
                                    std::string(R"({"order": "b"})"), std::string("[\"b\", \"a\"]"), deeplyNested()}) {
        ModFolder game;
        // b is made before a, so finding a first below shows sorting by name, not order of
        // creation.
        game.makeFolder("mods/b");
        game.makeFolder("mods/a");
        game.write("mods/mods.json", list);
        const std::vector<std::string> problems = game.lay();
        ASSERT_EQ(problems.size(), 1u) << list.substr(0, 40);
        EXPECT_EQ(problems[0].rfind("mods/mods.json: ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find("laid by name"), std::string::npos) << problems[0];
        EXPECT_EQ(mods::inUse(), (std::vector<std::string>{"a", "b"})) << list.substr(0, 40);
    }
}

TEST(Mods, ABrokenModFileIsRefusedWithOneLineAndTheGamesFileStands) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* says;
    };
    // Files with a counterpart in the game are compared with it by kind and by name. Brand.json,
    // Tune.wav and Face.ttf have none here, so they are judged by their format alone.
    const std::vector<Case> cases = {
        {"Data/GlobalGC/Lease.json", "{\"Cost_1\": 5", "is not JSON"},
        {"Data/GlobalGC/Lease.json", "", "is not JSON"},
        {"Data/GlobalGC/Lease.json", deeplyNested(), "is not JSON"},
        {"Data/GlobalGC/Lease.json", "[1, 2]", "is a list where the game's file is an object"},
        {"Data/GlobalGC/Lease.json", R"({"Cost_1": "cheap"})",
         "has \"Cost_1\" as a text where the game's has a number"},
        {"Data/GlobalGC/Lease.json", R"({"Cost_1": 5, "Cots_2": 4})", "has \"Cots_2\", no name of the game's table"},
        {"Data/Archetypes/Shop.json", R"({"Archetype": {"componentname": "EntityInfo"}})",
         "has \"Archetype\" as an object where the game's has a list"},
        {"Data/Archetypes/Brand.json", "[]", "is not a JSON object"},
        {"Assets/Music/Tune.wav", "not a sound at all", "is not a WAV sound"},
        {"Data/Font/Face.ttf", "<html>", "is not a TrueType font"},
    };
    for (const Case& c : cases) {
        ModFolder game;
        game.write(std::string("mods/bent/") + c.file, c.bytes);
        // A good file beside the broken one: the refusal must cost the mod that one file and no
        // more.
        game.write("mods/bent/Data/GlobalGC/GlobalGC.json", R"({"fine": true})");
        const std::vector<std::string> problems = game.lay();
        ASSERT_EQ(problems.size(), 1u) << c.file << " " << c.bytes.substr(0, 40);
        // rfind from position 0 finds the text only at the very start, so the line must open with
        // the mod and the file.
        EXPECT_EQ(problems[0].rfind(std::string("mod \"bent\": ") + c.file + " ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("the game's own file stands"), std::string::npos) << problems[0];
        EXPECT_EQ(mods::resolve(c.file), c.file) << "the game's file stands";
        EXPECT_EQ(mods::modOf("Data/GlobalGC/GlobalGC.json"), "bent") << "the mod's good file is laid";
    }
}
