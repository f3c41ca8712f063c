// The window at any size through the real program: the scene keeps its 16:9
// shape in bars, and a click at a window pixel lands on what is drawn there,
// whether the window was opened at that size or resized to it while the game
// ran.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/GameRun.h"
#include "support/PngRead.h"

namespace {
// The main menu's tiles, where they stand in game units, and the action each
// one's click runs.
struct Tile {
    const char* name;
    float x;
    const char* action;
};
const Tile kTiles[] = {{"Play", -44, "Play"},
                       {"Tutorial", -22, "ChangeLevel"},
                       {"Settings", 0, "Settings"},
                       {"Credits", 22, "Credits"},
                       {"Quit", 44, "Quit"}};

// The window pixel of a game position, worked out here on its own: the
// largest 16:9 picture centred in the window (an odd remainder leaves the
// extra pixel in the top or left bar), the view 147.28 x 82.84 game units
// around the menu's centre.
struct Pixel {
    int x, y;
};
Pixel pixelOf(int width, int height, float x, float y) {
    int w = width, h = int(std::lround(width * 9.0 / 16.0));
    if (h > height) {
        h = height;
        w = int(std::lround(height * 16.0 / 9.0));
    }
    const int left = width / 2 - w / 2, bottom = height / 2 - h / 2, top = height - bottom - h;
    return {int(std::lround(left + (x / 73.64 + 1.0) * w / 2.0)), int(std::lround(top + (-y / 41.42 + 1.0) * h / 2.0))};
}

std::string clickAt(int frame, Pixel p) {
    return std::to_string(frame) + " pixel " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n" +
           std::to_string(frame + 1) + " ldown\n" + std::to_string(frame + 2) + " lup\n";
}

int ran(const GameRun& run, const std::string& action) { return run.stats["actionsRun"][action].asInt(); }

struct Size {
    int width, height;
    bool resized;  // opened at 640 x 360 and resized while the menu shows
};
}  // namespace

// Each tile clicked at its drawn place in a 16:9 window, a tall one, a wide
// one and one of odd bars reached by resizing; a click in a bar, beside the
// picture, clicks nothing.
TEST(WindowRunTest, AClickAtAWindowPixelLandsOnTheMenuTileDrawnThere) {
    GameFolder game;
    const Size sizes[] = {{1280, 720, false}, {864, 1080, false}, {1900, 700, false}, {1001, 1100, true}};
    for (const Size& size : sizes) {
        for (const Tile& tile : kTiles) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + tile.name);
            std::string input = size.resized ? "2 resize " + std::to_string(size.width) + " " +
                                                   std::to_string(size.height) + "\n"
                                             : "";
            input += clickAt(8, pixelOf(size.width, size.height, tile.x, 0));
            const std::vector<std::string> window =
                size.resized ? std::vector<std::string>{"--window", "640", "360"}
                             : std::vector<std::string>{"--window", std::to_string(size.width),
                                                        std::to_string(size.height)};
            std::vector<std::string> flags = {"--level", "LM", "--fixed-dt", "0.05", "--frames", "14"};
            flags.insert(flags.end(), window.begin(), window.end());
            GameRun run = game.run(flags, input);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(run.stats["window"]["width"].asInt(), size.width);
            EXPECT_EQ(run.stats["window"]["height"].asInt(), size.height);
            EXPECT_EQ(ran(run, tile.action), 1) << run.stats["actionsRun"];
            EXPECT_EQ(run.stats["actionsRun"].size(), 1u) << run.stats["actionsRun"];
        }
        // Above the picture of a tall window, beside that of a wide one: the
        // bar is no part of the scene.
        const Pixel bar = size.width * 9 < size.height * 16 ? Pixel{size.width / 2, 2} : Pixel{2, size.height / 2};
        GameRun run = game.run({"--level", "LM", "--fixed-dt", "0.05", "--frames", "14", "--window",
                                std::to_string(size.width), std::to_string(size.height)},
                               clickAt(8, bar));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.stats["actionsRun"].size(), 0u) << run.stats["actionsRun"];
    }
}

// A tall window's bars above and below the picture wear the style's dark
// outline colour, not black, and the picture between them is the scene's.
TEST(WindowRunTest, ATallWindowShowsTheSceneBetweenBarsOfTheStylesColour) {
    GameFolder game;
    GameRun run = game.run({"--level", "LM", "--fixed-dt", "0.05", "--frames", "6", "--window", "540", "900",
                            "--screenshot", "4", "tall.png"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image shot;
    ASSERT_TRUE(readPng(game.path() + "/tall.png", shot));
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 900);
    // The picture: 540 x 304 from row 298 to row 601.
    for (int y : {0, 297, 602, 899}) {
        const Image::Pixel bar = shot.at(270, y);
        EXPECT_EQ(bar.r, 0x23) << "row " << y;
        EXPECT_EQ(bar.g, 0x26) << "row " << y;
        EXPECT_EQ(bar.b, 0x2F) << "row " << y;
    }
    const Image::Pixel sky = shot.at(270, 310);
    EXPECT_FALSE(sky.r == 0x23 && sky.g == 0x26 && sky.b == 0x2F) << "the scene's own top row";
}
