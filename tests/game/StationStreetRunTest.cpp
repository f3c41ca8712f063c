// The station's street as the player sees it with the four bought events
// running: the night market's stalls, the stage and the buses stand whole
// above the news ticker, and the bus that waits for the stranded stands in
// front of the passing traffic. Read back from the pictures shown through
// --stats.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {
TEST(StationStreetRunTest, TheStreetsStallsStageAndBusesStandWholeAboveTheTicker) {
    GameFolder game;
    game.smallWindow();
    // The game opens on Eastmere, as its scene files may say: the first
    // station's scene active and drawn, the other two not.
    for (int m = 1; m <= 3; ++m) {
        const std::string file = "Data/Level/L1_Sce" + std::to_string(m) + ".json";
        const std::string on = m == 1 ? "true" : "false";
        std::string text = game.readFile(file);
        for (const char* key : {"isactive", "draw_"})
            text = std::regex_replace(text, std::regex(std::string("\"") + key + "\": (true|false)"),
                                      std::string("\"") + key + "\": " + on, std::regex_constants::format_first_only);
        game.writeFile(file, text);
    }
    // Three grants pay for the four events, bought from the station's event
    // menu: the market, the superstar, the stage and the waiting bus.
    const std::string input = move(1, 70, -38) + click(40, -64, 12.5f) + click(50, -55.8f, 12.3f) +
                              click(56, -46.3f, 12.3f) + click(62, -27.2f, 12.3f) + click(68, -36.7f, 12.3f) +
                              click(90, -64, 12.5f) + move(100, 70, -38);
    GameRun run = game.run({"--level", "L1", "--fixed-dt", "0.05", "--frames", "420", "--seed", "11",
                            "--incident", "6@0.5", "--incident", "6@1", "--incident", "6@1.5"},
                           input);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json::Value* ticker = nullptr;
    for (const Json::Value& p : run.stats["shown"])
        if (p["picture"].asString() == "TickerStrip") ticker = &p;
    ASSERT_NE(ticker, nullptr) << run.stats["shown"];
    const float tickerTop = (*ticker)["y"].asFloat() + (*ticker)["sy"].asFloat();

    int stalls = 0, stages = 0, buses = 0;
    for (const Json::Value& p : run.stats["shown"]) {
        if (p["scene"].asString() != "Sce1") continue;
        const std::string picture = p["picture"].asString();
        const bool stall = picture == "PasarRamy" || picture == "PasarDrink" || picture == "PasarGame";
        if (!stall && picture != "Getai" && picture != "Bus") continue;
        stalls += stall;
        stages += picture == "Getai";
        buses += picture == "Bus";
        EXPECT_GE(p["y"].asFloat() - p["sy"].asFloat(), tickerTop - 0.01f) << p;
    }
    EXPECT_EQ(stalls, 3) << run.stats["shown"];
    EXPECT_EQ(stages, 1) << run.stats["shown"];
    EXPECT_GE(buses, 1) << run.stats["shown"];
}
}  // namespace
