#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/GameRun.h"

// The stations of the real game: their information panel and the menu's
// backdrop, each run in the game itself.

namespace {
// "frame move X Y" then a click, in game units.
// Eastmere on view from the start, instead of the outside view.
void showEastmere(const GameFolder& folder) {
    std::string sce1 = folder.readFile("Data/Level/L1_Sce1.json");
    for (const char* key : {"\"isactive\": false", "\"draw_\": false"}) {
        const std::size_t at = sce1.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        sce1.replace(sce1.find("false", at), 5, "true");
    }
    folder.writeFile("Data/Level/L1_Sce1.json", sce1);
}
}  // namespace

// Eastmere's platform opens its panel below it; the panel's
// buttons rewrite the figures it shows, and its close button closes it.
TEST(StationDisplay, ThePanelsButtonsChangeTheFareAndThePlacesAndTheFiguresShown) {
    GameFolder folder("");
    showEastmere(folder);
    const std::string opened = clickArchetype(20, "StationL1") + clickAction(40, "IncreaseFare") +
                               clickAction(50, "IncreaseFare") + clickAction(60, "IncreaseTrainCap") +
                               clickAction(70, "DecreaseFare") + clickAction(80, "DecreaseFare") +
                               clickAction(90, "DecreaseFare") + clickAction(100, "DecreaseFare");
    GameRun open = folder.run({"--level", "L1", "--frames", "120", "--fixed-dt", "0.02", "--seed", "3"}, opened);
    ASSERT_EQ(open.exitCode, 0) << open.output;
    const Json::Value& eastmere = open.stats["stations"][0]["stations"][0];
    ASSERT_EQ(eastmere["name"].asString(), "Eastmere") << open.stats["stations"];
    EXPECT_TRUE(eastmere["displayOpen"].asBool());
    // Up twice from 2 (the base fare, so 4 is the top), then down four times:
    // 1 is the bottom.
    EXPECT_EQ(eastmere["fare"].asInt(), 1);
    EXPECT_EQ(eastmere["fareText"].asString(), "1");
    EXPECT_EQ(eastmere["trainCapacity"].asInt(), 6);
    EXPECT_EQ(eastmere["capacityText"].asString(), "6");
    // The header reads the places of the most a train can have, for this station.
    EXPECT_EQ(eastmere["placesText"].asString(), "6 / 10");
    bool shown = false;
    for (const Json::Value& t : open.stats["texts"]) shown |= t["nameid"] == "Station" && t["text"] == "6 / 10";
    EXPECT_TRUE(shown) << open.stats["texts"];
    EXPECT_EQ(open.stats["game"]["money"].asDouble(), 20.0) << "a place more costs 100 of the 120 at the start";

    // With Pinewell simulated beside it, each panel keeps its own station's places.
    std::string sce2 = folder.readFile("Data/Level/L1_Sce2.json");
    sce2.replace(sce2.find("\"isactive\": false"), 17, "\"isactive\": true");
    folder.writeFile("Data/Level/L1_Sce2.json", sce2);
    GameRun both = folder.run({"--level", "L1", "--frames", "70", "--fixed-dt", "0.02", "--seed", "3"},
                              click(20, 0, 24) + click(40, 12, 8.6f));
    ASSERT_EQ(both.exitCode, 0) << both.output;
    std::map<std::string, std::string> places;
    for (const Json::Value& r : both.stats["stations"])
        for (const Json::Value& st : r["stations"]) places[st["name"].asString()] = st["placesText"].asString();
    EXPECT_EQ(places["Eastmere"], "6 / 10") << both.stats["stations"];
    EXPECT_EQ(places["Pinewell"], "5 / 10") << both.stats["stations"];
    folder.writeFile("Data/Level/L1_Sce2.json",
                     sce2.replace(sce2.find("\"isactive\": true"), 16, "\"isactive\": false"));

    // A click on the close button closes it; the platform opens it again and
    // a second click there closes it as well.
    GameRun closed = folder.run({"--level", "L1", "--frames", "60", "--fixed-dt", "0.02", "--seed", "3"},
                                clickArchetype(20, "StationL1") + clickAction(35, "CloseStationInfo"));
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_FALSE(closed.stats["stations"][0]["stations"][0]["displayOpen"].asBool());
    GameRun toggled = folder.run({"--level", "L1", "--frames", "60", "--fixed-dt", "0.02", "--seed", "3"},
                                 clickArchetype(20, "StationL1") + clickArchetype(35, "StationL1"));
    ASSERT_EQ(toggled.exitCode, 0) << toggled.output;
    EXPECT_FALSE(toggled.stats["stations"][0]["stations"][0]["displayOpen"].asBool());
}

// The main menu's backdrop is a station of its own: passengers come and
// nothing is earned.
TEST(StationDisplay, TheMenusBackdropRunsAStationWithoutTakings) {
    GameFolder folder("");
    for (const char* level : {"LM", "LM2"}) {
        GameRun run = folder.run({"--level", level, "--frames", "300", "--fixed-dt", "0.05", "--seed", "8"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Json::Value& records = run.stats["stations"];
        ASSERT_EQ(records.size(), 1u) << records;
        EXPECT_EQ(records[0]["level"].asString(), level);
        EXPECT_GT(records[0]["population"].asInt(), 0) << records;
        EXPECT_EQ(run.stats["game"]["incomeTotal"].asDouble(), 0.0) << level;
        EXPECT_EQ(run.output.find("No archetype"), std::string::npos) << run.output;
    }
}
