// The saved game as the main menu finds it: a save that can be continued
// puts "Continue" first in the menu's row; every other file gives one
// console line, is never lost, and the game starts all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/JsonRead.h"
#include "game/controller/GlobalGC.h"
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
    // Values of the right type but out of place, each refused by its field.
    auto with = [&good](const std::function<void(Json::Value&)>& change) {
        Json::Value save = good;
        change(save);
        return json::write(save);
    };
    Json::Value shop;
    for (auto [key, value] : std::initializer_list<std::pair<const char*, Json::Value>>{{"scene", "Sce1"},
                                                                                        {"row", 0},
                                                                                        {"slot", 3},
                                                                                        {"size", 1},
                                                                                        {"archetype", "FastFoodOP"},
                                                                                        {"type", 1},
                                                                                        {"closed", false},
                                                                                        {"leased", true},
                                                                                        {"combos", 0},
                                                                                        {"takings", 0}})
        shop[key] = value;
    auto withShop = [&](const char* key, const Json::Value& value) {
        return with([&](Json::Value& s) {
            s["shops"].append(shop);
            s["shops"][0][key] = value;
        });
    };
    // A station's record as a game level writes it (this save has none).
    auto sce = [](Json::Value& save, const char* scene) -> Json::Value& {
        Json::Value timer;
        timer["offset"] = -1.0;
        timer["length"] = 4.0;
        timer["idle"] = false;
        Json::Value station;
        station["fare"] = 2;
        station["trainCapacity"] = 5;
        for (const char* t : {"passenger", "train", "vehicle"}) station["timers"][t] = timer;
        Json::Value r;
        r["scene"] = scene;
        r["inPlay"] = false;
        r["happiness"] = 0.5;
        r["upgradeDay"] = -1;
        r["getaiDay"] = 0;
        r["effects"] = Json::Value(Json::arrayValue);
        r["stations"].append(station);
        return save["stations"].append(r);
    };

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
        {"a purse of 2^31", with([](Json::Value& s) { s["money"] = 2147483648.0; }), Then::PutAside, "money"},
        {"a fare of 0", with([&](Json::Value& s) { sce(s, "Sce1")["stations"][0]["fare"] = 0; }), Then::PutAside,
         "stations[0].stations[0].fare"},
        {"negative takings", withShop("takings", -5), Then::PutAside, "shops[0].takings"},
        {"a shop in a station not yet open", withShop("scene", "Sce3"), Then::PutAside, "shops[0].scene"},
        {"a locked station in play", with([&](Json::Value& s) { sce(s, "Sce2")["inPlay"] = true; }), Then::PutAside,
         "inPlay"},
        {"an all-zero random state", with([](Json::Value& s) {
             std::string zeros;
             for (int i = 0; i < 624; ++i) zeros += "0 ";
             s["random"] = zeros + "624";
         }),
         Then::PutAside, "random"},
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
        // The player is told on the menu too, not only on the console.
        EXPECT_EQ(run.stats["playerNotices"].size(), c.then == Then::Offered ? 0u : 1u)
            << c.what << ": " << run.stats["playerNotices"];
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
    for (const Json::Value& s : *eastmere) found[s["archetype"].asString()] = {s["slot"].asInt(), s["takings"].asInt()};
    const std::map<std::string, std::pair<int, int>> expected = {{"FastFoodOP", {7, 99}}, {"VendingMachineOP", {5, 0}}};
    EXPECT_EQ(found, expected) << *eastmere;
}

// What a day's end finds at the save's place is replaced only when it is a
// save this game could continue: a newer game's save moves aside under a
// name that says so, a damaged one that cannot be moved aside stays and the
// day is not saved, a link planted as the temporary file is never written
// through. The player is told each time.
TEST(ContinueRunTest, ADaySavedNeverReplacesASaveTheGameCouldNotContinue) {
    Json::Value newerSave = savegame::capture(GlobalGC::instance());
    newerSave[savegame::kVersionKey] = savegame::kVersion + 1;
    const std::string newer = json::write(newerSave);
    const std::string damaged = R"({"tunnelrushSave": 1, "money": "lots"})";
    struct Case {
        const char* what;
        std::string text;
        bool fillAsideNames;
        bool plantLink;
        const char* keptAs;  // where the old file is afterwards
        bool saved;          // save.json is the ended day's
        const char* says;
    };
    const Case cases[] = {
        {"a newer game's save", newer, false, false, ".newer-1", true, "newer Tunnelrush"},
        {"a damaged save with every aside name taken", damaged, true, false, "", false, "could not be saved"},
        {"a link planted as the temporary file", "", false, true, "", true, ""},
    };
    for (const Case& c : cases) {
        GameFolder game;
        game.smallWindow();
        if (!c.text.empty()) game.writeFile(kSave, c.text);
        if (c.fillAsideNames)
            for (int n = 1; n <= 999; ++n) game.writeFile(std::string(kSave) + ".broken-" + std::to_string(n), "older");
        const std::string victim = game.path() + "/victim.txt";
        if (c.plantLink) {
            game.writeFile("victim.txt", "the player's");
            std::filesystem::create_directories(game.path() + "/user/data/tunnelrush");
            std::filesystem::create_symlink(victim, game.path() + "/user/data/tunnelrush/.save.json.tmp");
        }
        GameRun day = game.run(
            {"--level", "L1", "--fixed-dt", "0.064", "--frames", "1230", "--no-draw"},
            click(3, 66, -37.2f) + click(8, 66, -37.2f) + click(1200, 14, -16.5f) + click(1215, 45.5f, -17.8f));
        ASSERT_EQ(day.exitCode, 0) << c.what << ": " << day.output;
        if (c.keptAs[0]) {
            EXPECT_EQ(game.readFile(std::string(kSave) + c.keptAs), c.text) << c.what;
        }
        Json::Value now;
        const bool parsed = json::parseText(game.readFile(kSave), now, json::ParseReport::Silent);
        EXPECT_EQ(parsed && now["daysPlayed"] == 1, c.saved) << c.what << ": " << day.output;
        if (!c.saved) {
            EXPECT_EQ(game.readFile(kSave), c.text) << c.what;
        }
        if (c.plantLink) {
            EXPECT_EQ(game.readFile("victim.txt"), "the player's") << c.what;
            EXPECT_FALSE(std::filesystem::exists(game.path() + "/user/data/tunnelrush/.save.json.tmp")) << c.what;
        }
        const std::string notices = json::write(day.stats["playerNotices"]);
        EXPECT_NE(notices.find(c.says), std::string::npos) << c.what << ": " << notices;
    }
}

// Continue puts back every value its save gives, each chosen unlike both a
// new game's and the day's own: the purse, the day and week day, the
// festival that comes next, a lease, a station's happiness, fare and bought
// capacity (and its panel's texts), the stage the player paid for, and a
// shop's closed and leased flags, combo and takings. A fare out of the
// station's range is brought into it.
TEST(ContinueRunTest, AContinuedGameHoldsEveryValueItsSaveGives) {
    GameFolder game;
    game.smallWindow();
    GameRun day =
        game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1230", "--no-draw"},
                 click(3, 66, -37.2f) + click(8, 66, -37.2f) + click(1200, 14, -16.5f) + click(1215, 45.5f, -17.8f));
    ASSERT_EQ(day.exitCode, 0) << day.output;
    Json::Value save;
    ASSERT_TRUE(json::parseText(game.readFile(kSave), save)) << day.output;
    save["money"] = 4321.5;
    save["daysPlayed"] = 2;
    save["weekday"] = 4;
    save["festivals"]["schedule"][0] = 2;
    save["festivals"]["schedule"][1] = 3;
    save["festivals"]["next"] = 1;
    // The gym's lease (the vending machine's own would make its shop leased whatever the save said).
    save["leases"][4]["daysLeft"] = 2;
    save["leases"][4]["cost"] = 60;
    save["leases"][4]["selected"] = true;
    Json::Value* eastmere = nullptr;
    for (Json::Value& r : save["stations"])
        if (r["scene"] == "Sce1") eastmere = &r;
    ASSERT_NE(eastmere, nullptr) << save["stations"];
    (*eastmere)["happiness"] = 0.8;
    (*eastmere)["getaiDay"] = 4;
    (*eastmere)["stage"] = true;
    (*eastmere)["stageTag"] = 77;
    Json::Value effect;
    effect["value"] = 0.1;
    effect["permanent"] = false;
    effect["eventTag"] = 77;
    (*eastmere)["effects"].append(effect);
    (*eastmere)["stations"][0]["fare"] = 3;
    // Far beyond twice Pinewell's own fare of 2: brought down to 4, and said.
    for (Json::Value& r : save["stations"])
        if (r["scene"] == "Sce2") r["stations"][0]["fare"] = 1048576;
    (*eastmere)["stations"][0]["trainCapacity"] = 8;
    Json::Value shop;
    for (auto [key, value] :
         std::initializer_list<std::pair<const char*, Json::Value>>{{"scene", "Sce1"},
                                                                    {"row", 0},
                                                                    {"slot", 5},
                                                                    {"size", 1},
                                                                    {"archetype", "VendingMachineOP"},
                                                                    {"type", 7},
                                                                    {"closed", true},
                                                                    {"leased", true},
                                                                    {"combos", 1},
                                                                    {"takings", 42}})
        shop[key] = value;
    save["shops"] = Json::Value(Json::arrayValue);
    save["shops"].append(shop);
    game.writeFile(kSave, json::write(save));

    GameRun run = game.run({"--level", "LM", "--frames", "20", "--no-draw", "--seed", "3"}, click(2, -44, -2));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.stats["actionsRun"]["ContinueGame"].asInt(), 1) << run.output;
    const Json::Value& g = run.stats["game"];
    EXPECT_NEAR(g["money"].asDouble(), 4321.5, 0.01);
    EXPECT_EQ(g["daysPlayed"].asInt(), 2);
    EXPECT_EQ(g["weekday"].asInt(), 4);
    EXPECT_EQ(run.stats["events"]["nextFestival"].asInt(), 3);
    const Json::Value& lease = run.stats["leases"]["leases"][3];
    ASSERT_EQ(lease["type"].asInt(), 4) << lease;
    EXPECT_EQ(lease["daysLeft"].asInt(), 2);
    EXPECT_EQ(lease["cost"].asInt(), 60);
    EXPECT_TRUE(lease["selected"].asBool());
    auto sce1 = [&run](const char* section) {
        for (const Json::Value& s : run.stats[section])
            if (s["scene"] == "Sce1") return s;
        return Json::Value();
    };
    for (const Json::Value& s : run.stats["stations"])
        if (s["scene"] == "Sce2") {
            EXPECT_EQ(s["stations"][0]["fare"].asInt(), 4) << s;
        }
    EXPECT_NE(json::write(run.stats["playerNotices"]).find("fare of Pinewell"), std::string::npos)
        << run.stats["playerNotices"];
    const Json::Value station = sce1("stations");
    EXPECT_NEAR(station["happiness"].asDouble(), 0.8, 0.05) << station;
    const Json::Value& platform = station["stations"][0];
    EXPECT_EQ(platform["fare"].asInt(), 3) << platform;
    EXPECT_EQ(platform["fareText"].asString(), "3") << platform;
    EXPECT_EQ(platform["trainCapacity"].asInt(), 8) << platform;
    EXPECT_EQ(platform["capacityText"].asString(), "8") << platform;
    // The stage stands, its effect the one the save carried.
    const Json::Value events = [&run] {
        for (const Json::Value& s : run.stats["events"]["stations"])
            if (s["scene"] == "Sce1") return s;
        return Json::Value();
    }();
    EXPECT_TRUE(events["stage"].asBool()) << events;
    EXPECT_EQ(events["effects"].asInt(), 1) << events;
    const Json::Value shops = sce1("shops")["shops"];
    ASSERT_EQ(shops.size(), 1u) << shops;
    EXPECT_EQ(shops[0]["archetype"].asString(), "VendingMachineOP");
    EXPECT_TRUE(shops[0]["closed"].asBool()) << shops[0];
    EXPECT_TRUE(shops[0]["leased"].asBool()) << shops[0];
    EXPECT_EQ(shops[0]["combos"].asInt(), 1) << shops[0];
    EXPECT_EQ(shops[0]["takings"].asInt(), 42) << shops[0];
}

TEST(ContinueRunTest, AGameContinuedAfterAnotherInTheSameRunStartsInTheDark) {
    GameFolder game;
    game.smallWindow();
    GameRun day = game.run({"--level", "L1", "--fixed-dt", "0.064", "--frames", "1230", "--no-draw"},
                           clickArchetype(3, "SpeedButton") + clickArchetype(8, "SpeedButton") +
                               clickAction(1200, "CheckSpawnLease") + clickAction(1215, "ConfirmLease"));
    ASSERT_EQ(day.exitCode, 0) << day.output;
    // Continue, speed 4 into the bright morning, then back to the menu
    // through the pause screen and Continue again.
    const std::string input = clickAction(2, "ContinueGame") + clickArchetype(40, "SpeedButton") +
                              clickArchetype(45, "SpeedButton") + "300 key 0x1B down\n301 key 0x1B up\n" +
                              clickAction(310, "ConfirmPanel") + clickAction(330, "ChangeLevel") +
                              clickAction(360, "ContinueGame");
    GameRun run = game.run({"--level", "LM", "--fixed-dt", "0.064", "--frames", "380", "--no-draw", "--stats-at",
                            "299", game.path() + "/bright.json"},
                           input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Json::Value bright;
    ASSERT_TRUE(json::parseText(game.readFile("bright.json"), bright));
    ASSERT_DOUBLE_EQ(bright["game"]["daylight"].asDouble(), 1.0) << bright["game"];
    EXPECT_EQ(run.stats["actionsRun"]["ContinueGame"].asInt(), 2) << run.output;
    const Json::Value& g = run.stats["game"];
    EXPECT_EQ(g["hours"].asInt(), 6) << g;
    EXPECT_LT(g["daylight"].asDouble(), 0.1) << g;
}

TEST(ContinueRunTest, PlayAsksBeforeANewGameTakesThePlaceOfASaveThatCanBeContinued) {
    const std::string save = json::write(savegame::capture(GlobalGC::instance()));
    struct Case {
        bool saved;
        std::string input;
        bool left;  // the menu gave way to a new game
        int questions;
    };
    const std::vector<Case> cases = {
        {false, clickAction(2, "Play"), true, 0},
        {true, clickAction(2, "Play"), false, 1},
        {true, clickAction(2, "Play") + clickAction(8, "ConfirmNo"), false, 0},
        {true, clickAction(2, "Play") + clickAction(8, "ChangeLevel"), true, 0},
    };
    for (const Case& c : cases) {
        GameFolder game;
        if (c.saved) game.writeFile(kSave, save);
        GameRun run = game.run({"--level", "LM", "--frames", "20", "--no-draw"}, c.input);
        ASSERT_EQ(run.exitCode, 0) << c.input << run.output;
        const Json::Value& levels = run.stats["levels"];
        EXPECT_EQ(levels[levels.size() - 1].asString() != "LM", c.left) << c.saved << " " << c.input << levels;
        int questions = 0;
        for (const Json::Value& s : run.stats["scenes"])
            if (s["name"].asString() == "Menu") questions = s["archetypes"].get("ConfirmationPanel", 0).asInt();
        EXPECT_EQ(questions, c.questions) << c.saved << " " << c.input;
        if (c.saved && !c.left) {
            EXPECT_EQ(game.readFile(kSave), save) << "the save is as it was";
        }
    }
}
