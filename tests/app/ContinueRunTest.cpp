// The saved game as the main menu finds it: a save that can be continued
// puts "Continue" first in the menu's row; every other file gives one
// console line, is never lost, and the game starts all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/JsonRead.h"
#include "game/business/GlobalGC.h"
#include "game/save/SaveGame.h"
#include "support/GameRun.h"

namespace {
constexpr const char* kSave = "user/data/tunnelrush/save.json";

int menuTiles(const Json::Value& stats) {
    for (const Json::Value& s : stats["scenes"])
        if (s["name"].asString() == "Menu") return s["archetypes"].get("ButtonMenuTile", 0).asInt();
    return -1;
}

int linesNaming(const std::string& output, const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = output.find(what, at)) != std::string::npos; at = output.find('\n', at)) ++n;
    return n;
}
}  // namespace

TEST(ContinueRunTest, OnlyASaveThatCanBeContinuedIsOfferedAndNoBadOneIsLost) {
    // A save as the game writes it (of a game with no station in play).
    const Json::Value good = savegame::capture(GlobalGC::instance());
    const std::string goodText = json::write(good);
    Json::Value damaged = good;
    damaged["money"] = "lots";
    Json::Value newer = good;
    newer[savegame::kVersionKey] = savegame::kVersion + 1;
    Json::Value badLease = good;
    badLease["leases"][3]["daysLeft"] = -2;
    std::string deep(5000, '[');

    enum class Then { Offered, LeftAlone, PutAside };
    struct Case {
        const char* what;
        std::string text;
        Then then;
        const char* says;  // a word of its console line
    };
    const Case cases[] = {
        {"a good save", goodText, Then::Offered, ""},
        {"broken", R"({"tunnelrushSave": 1, "money": )", Then::PutAside, "cannot be read"},
        {"truncated", goodText.substr(0, goodText.size() / 2), Then::PutAside, "cannot be read"},
        {"empty", "", Then::PutAside, "cannot be read"},
        {"a list", "[1, 2, 3]", Then::PutAside, "cannot be read"},
        {"a text", "\"my game\"", Then::PutAside, "cannot be read"},
        {"deeply nested", deep, Then::PutAside, "cannot be read"},
        {"not ours", R"({"money": 10})", Then::PutAside, "not a Tunnelrush saved game"},
        {"money of the wrong type", json::write(damaged), Then::PutAside, "money"},
        {"a lease out of range", json::write(badLease), Then::PutAside, "leases[3].daysLeft"},
        {"newer", json::write(newer), Then::LeftAlone, "newer game"},
    };
    for (const Case& c : cases) {
        GameFolder game;
        game.smallWindow();
        game.writeFile(kSave, c.text);
        // An older broken save already aside stays as it is.
        game.writeFile(std::string(kSave) + ".broken-1", "older");
        GameRun run = game.run({"--level", "LM", "--frames", "20", "--no-draw"});
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.output;
        EXPECT_EQ(menuTiles(run.stats), c.then == Then::Offered ? 6 : 5) << c.what;
        EXPECT_EQ(linesNaming(run.output, "save.json"), c.then == Then::Offered ? 0 : 1)
            << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.what << ": " << run.output;
        EXPECT_EQ(game.readFile(std::string(kSave) + ".broken-1"), "older") << c.what;
        const bool aside = c.then == Then::PutAside;
        EXPECT_EQ(std::filesystem::exists(game.path() + "/" + kSave), !aside) << c.what;
        EXPECT_EQ(game.readFile(std::string(kSave) + (aside ? ".broken-2" : "")), c.text)
            << c.what << ": nothing of the file is lost";
    }
}

// Shops a station's level file puts in its rows from the start: a continued
// game keeps the one the save still has (with its takings), lets the plot of
// the one the player had sold, and builds the one the player had added.
TEST(ContinueRunTest, TheSavedShopsStandWhereTheyStoodBesideThoseOfTheLevelFile) {
    GameFolder game;
    game.smallWindow();
    Json::Value level;
    ASSERT_TRUE(json::parseText(game.readFile("Data/Level/L1_Sce1.json"), level));
    // The first row: a cafe on plot 3 and a fast-food stall on plot 7.
    bool placed = false;
    for (Json::Value& e : level["Level"])
        for (Json::Value& c : e["componentlist"])
            if (!placed && c["componentname"] == "BlockBehaviour") {
                c["shops"][3]["archetypename"] = "CafeOP";
                c["shops"][7]["archetypename"] = "FastFoodOP";
                placed = true;
            }
    ASSERT_TRUE(placed);
    game.writeFile("Data/Level/L1_Sce1.json", json::write(level));
    // A day at speed 4 to its end, saved as the next morning comes.
    GameRun day = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1230", "--no-draw"},
                           clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                               clickAction(1200, "CheckSpawnLease") + clickAction(1215, "ConfirmLease"));
    ASSERT_EQ(day.exitCode, 0) << day.output;
    Json::Value save;
    ASSERT_TRUE(json::parseText(game.readFile(kSave), save)) << day.output;
    Json::Value shops(Json::arrayValue);
    for (const Json::Value& s : save["shops"]) {
        if (s["archetype"] == "CafeOP") continue;  // sold
        shops.append(s);
        if (s["archetype"] == "FastFoodOP") shops[shops.size() - 1]["takings"] = 99;
    }
    ASSERT_EQ(shops.size(), 1u) << save["shops"];
    Json::Value added = shops[0];
    added["archetype"] = "VendingMachineOP";
    added["type"] = 7;
    added["slot"] = 5;
    added["takings"] = 0;
    shops.append(added);
    save["shops"] = shops;
    game.writeFile(kSave, json::write(save));

    GameRun continued = game.run({"--level", "LM", "--frames", "20", "--no-draw"}, clickAction(2, "ContinueGame"));
    ASSERT_EQ(continued.exitCode, 0) << continued.output;
    EXPECT_EQ(continued.output.find("left out"), std::string::npos) << continued.output;
    const Json::Value* eastmere = nullptr;
    for (const Json::Value& s : continued.stats["shops"])
        if (s["scene"] == "Sce1") eastmere = &s["shops"];
    ASSERT_NE(eastmere, nullptr) << continued.stats["shops"];
    std::map<std::string, std::pair<int, int>> found;  // archetype -> plot, takings
    for (const Json::Value& s : *eastmere) found[s["archetype"].asString()] = {s["plot"].asInt(), s["takings"].asInt()};
    const std::map<std::string, std::pair<int, int>> expected = {{"FastFoodOP", {7, 99}}, {"VendingMachineOP", {5, 0}}};
    EXPECT_EQ(found, expected) << *eastmere;
}
