// The saved game as the main menu finds it: a save that can be continued
// puts "Continue" first in the menu's row; every other file gives one
// console line, is never lost, and the game starts all the same.
#include <gtest/gtest.h>

#include <filesystem>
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
    for (std::size_t at = 0; (at = output.find(what, at)) != std::string::npos; at = output.find('\n', at))
        ++n;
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
        EXPECT_EQ(linesNaming(run.output, "save.json"), c.then == Then::Offered ? 0 : 1) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.what << ": " << run.output;
        EXPECT_EQ(game.readFile(std::string(kSave) + ".broken-1"), "older") << c.what;
        const bool aside = c.then == Then::PutAside;
        EXPECT_EQ(std::filesystem::exists(game.path() + "/" + kSave), !aside) << c.what;
        EXPECT_EQ(game.readFile(std::string(kSave) + (aside ? ".broken-2" : "")), c.text)
            << c.what << ": nothing of the file is lost";
    }
}
