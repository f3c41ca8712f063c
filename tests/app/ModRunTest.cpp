// Mods through the real program: a mod's archetype changes a shop's price
// on the build menu, a later mod lies over an earlier, a broken mod file
// leaves the game's own, nothing is written into a mod or carries a mod's
// values into the game's files, Settings names the mods, and a save played
// with a mod says so when continued without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "core/JsonRead.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kMods = "user/data/tunnelrush/mods/";
const char* kTutorialDone = R"({"tunnelrushSettings": 1, "tutorialDone": true})";

std::string withCost(const std::string& archetype, int cost) {
    return std::regex_replace(archetype, std::regex("\"cost_\" *: *[0-9.]+"), "\"cost_\": " + std::to_string(cost));
}

std::set<std::string> filesUnder(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
    return names;
}

std::set<std::string> dollarTexts(const Json::Value& stats) {
    std::set<std::string> texts;
    for (const Json::Value& t : stats["texts"])
        if (t["text"].asString().rfind('$', 0) == 0) texts.insert(t["text"].asString());
    return texts;
}
}  // namespace

TEST(ModRunTest, AModsPriceIsOnTheBuildMenuAndABrokenModFileLeavesTheGamesOwn) {
    GameFolder game;
    game.smallWindow();
    game.writeFile("user/config/tunnelrush/settings.json", kTutorialDone);
    const std::string fastFood = game.readFile("Data/Archetypes/FastFoodOP.json");
    const std::string cafe = game.readFile("Data/Archetypes/CafeOP.json");
    const std::string mods = kMods;
    game.writeFile(mods + "cheap/Data/Archetypes/FastFoodOP.json", withCost(fastFood, 33));
    game.writeFile(mods + "dear/Data/Archetypes/FastFoodOP.json", withCost(fastFood, 44));
    game.writeFile(mods + "broken/Data/Archetypes/CafeOP.json", withCost(cafe, 11).substr(0, cafe.size() / 2));
    game.writeFile(mods + "broken/Data/Archetypes/VendingMachineOP.json", R"({"Archetype": {"cost_": 12}})");
    Json::Value layers;
    ASSERT_TRUE(json::parseText(game.readFile("Data/Layer/layer.json"), layers));
    Json::Value added;
    added["Layername"] = "ModsOwnLayer";
    added["Layerorder"] = int(layers["Layer"].size());
    layers["Layer"].append(added);
    game.writeFile(mods + "cheap/Data/Layer/layer.json", json::write(layers));
    game.writeFile(mods + "mods.json", R"({"order": ["cheap", "broken", "dear"]})");
    const std::set<std::string> modFiles = filesUnder(fs::path(game.path()) / mods);

    // The first station, then its build menu.
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.05", "--frames", "60", "--no-draw"},
                           click(14, -45, -11) + click(40, 48, -37.2f));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.stats["actionsRun"]["DisplayNewMenu"].asInt(), 1) << run.stats["actionsRun"];
    const std::set<std::string> prices = dollarTexts(run.stats);
    EXPECT_TRUE(prices.count("$44")) << "the later mod's fast-food price";
    EXPECT_FALSE(prices.count("$33") || prices.count("$60")) << ::testing::PrintToString(prices);
    EXPECT_TRUE(prices.count("$70") && prices.count("$40")) << "the game's cafe and vending machine stand";
    EXPECT_FALSE(prices.count("$11") || prices.count("$12")) << ::testing::PrintToString(prices);
    EXPECT_NE(run.output.find("mod \"broken\": Data/Archetypes/CafeOP.json is not JSON"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("mod \"broken\": Data/Archetypes/VendingMachineOP.json has \"Archetype\""),
              std::string::npos)
        << run.output;

    // At exit the prototypes went back to their files: never the mod's
    // values into the game's file, never anything into a mod's folder.
    EXPECT_EQ(game.readFile("Data/Archetypes/FastFoodOP.json"), fastFood);
    EXPECT_EQ(game.readFile("Data/Layer/layer.json").find("ModsOwnLayer"), std::string::npos);
    EXPECT_EQ(game.readFile(mods + "dear/Data/Archetypes/FastFoodOP.json"), withCost(fastFood, 44));
    EXPECT_EQ(filesUnder(fs::path(game.path()) / mods), modFiles);
}

TEST(ModRunTest, SettingsNamesTheModsAndASavePlayedWithAModSaysSoWithoutIt) {
    GameFolder game;
    game.smallWindow();
    game.writeFile(std::string(kMods) + "cheap-leases/Data/GlobalGC/Lease.json",
                   game.readFile("Data/GlobalGC/Lease.json"));
    const fs::path quiet = fs::path(game.path()) / kMods / "quiet";
    fs::create_directories(quiet);
    // Settings: the d-pad from the menu's middle onto Credits and back, A.
    GameRun settings = game.run({"--level", "LM", "--fixed-dt", "0.05", "--frames", "12", "--no-draw"},
                                "1 pad plug\n2 pad dpright down\n3 pad dpright up\n4 pad dpleft down\n"
                                "5 pad dpleft up\n6 pad a down\n7 pad a up\n");
    ASSERT_EQ(settings.exitCode, 0) << settings.output;
    std::string shown;
    for (const Json::Value& t : settings.stats["texts"])
        if (t["nameid"].asString() == "modsid") shown = t["text"].asString();
    EXPECT_EQ(shown, "Mods: cheap-leases, quiet") << settings.stats["texts"];

    // A day at speed 4 to its end, saved as the next morning comes, with
    // the mods it was played with.
    GameRun day =
        game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1230", "--no-draw"},
                 click(3, 66, -37.2f) + click(8, 66, -37.2f) + click(1200, 14, -16.5f) + click(1215, 45.5f, -17.8f));
    ASSERT_EQ(day.exitCode, 0) << day.output;
    Json::Value save;
    ASSERT_TRUE(json::parseText(game.readFile("user/data/tunnelrush/save.json"), save)) << day.output;
    ASSERT_EQ(save["mods"].size(), 2u) << save["mods"];
    EXPECT_EQ(save["mods"][0].asString(), "cheap-leases");
    EXPECT_EQ(save["mods"][1].asString(), "quiet");

    // Continued once the player has taken one of them away.
    fs::remove_all(quiet);
    GameRun continued = game.run({"--level", "LM", "--frames", "20", "--no-draw"}, click(2, -44, -2));
    ASSERT_EQ(continued.exitCode, 0) << continued.output;
    EXPECT_EQ(continued.stats["currentLevel"].asString(), "L1") << continued.output;
    EXPECT_NE(continued.output.find("played with the mod \"quiet\", not in use now"), std::string::npos)
        << continued.output;
    EXPECT_NE(json::write(continued.stats["eventLog"]).find("Saved with the mod \\\"quiet\\\""), std::string::npos)
        << continued.stats["eventLog"];
}
