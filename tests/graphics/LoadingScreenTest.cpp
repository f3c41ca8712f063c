// The real game's loading screen, with real pictures to decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameRun.h"
#include "support/PngRead.h"

namespace fs = std::filesystem;

namespace {
std::string tga(int width, int height) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bytes[16] = 32;
    bytes.append(std::size_t(width) * std::size_t(height) * 4, char(0x80));
    return bytes;
}
}  // namespace

TEST(LoadingScreenTest, TheCaptionShowsNearTheLowerRightWhileThePicturesLoad) {
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!fs::exists(font)) GTEST_SKIP() << "no test font";
    GameFolder game;
    // Pictures of its own instead of the built ones, and a known font under
    // the name the caption asks for.
    fs::remove(fs::path(game.path()) / "Assets");
    for (int i = 0; i < 6; ++i) game.writeFile("Assets/Picture" + std::to_string(i) + ".tga", tga(256, 256));
    game.writeFile("Assets/Deep.tga", std::string(18, '\0'));
    fs::create_directories(fs::path(game.path()) / "Data/Font");
    fs::copy_file(font, fs::path(game.path()) / "Data/Font/ROCKEB.ttf", fs::copy_options::overwrite_existing);
    const std::string shot = game.path() + "/loading.png";
    GameRun run = game.run({"--frames", "3", "--fixed-dt", "0.05", "--loading-screenshot", "2", shot});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.stats["textures"].asInt(), 6);
    EXPECT_GE(run.stats["loadingFrames"].asInt(), 7);  // one upload per frame, then one that found none
    EXPECT_EQ(game.readFile("Log/Error.txt"), "Deep.tga.tgafailed to load\n");

    Image image;
    ASSERT_TRUE(readPng(shot, image)) << shot;
    // Lit pixels only in the lower right: the caption starts 30 units left of
    // the right edge and 5 above the bottom (1280 x 720 shows 147.28 x 82.84).
    int lit = 0, litElsewhere = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y).r < 128) continue;
            const bool lowerRight = x > image.width * 0.75 && y > image.height * 0.75;
            (lowerRight ? lit : litElsewhere)++;
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(litElsewhere, 0);
}
