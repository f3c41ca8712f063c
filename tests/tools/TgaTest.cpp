#include <gtest/gtest.h>

#include <filesystem>

#include "Probes.h"
#include "bake/Tga.h"
#include "support/ScratchFolder.h"

// The game's loader reads width, height and depth from the header, takes the
// pixels right after it and never flips: the row order in the file is the
// row order of the texture. These tests read the writer's output back with a
// reader of their own (the game's loader is not in this build yet).

namespace {

bake::Image threeByTwo() {
    bake::Image image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = uint8_t(10 * x), p[1] = uint8_t(100 + y), p[2] = 7, p[3] = uint8_t(200 + x + 10 * y);
        }
    return image;
}

}  // namespace

TEST(TgaWriter, HeaderAndRowOrderReadBack) {
    struct Case {
        bake::RowOrder order;
        int firstStoredRow;  // picture row found first in the file
    };
    ScratchFolder folder;
    for (Case c : {Case{bake::RowOrder::TopFirst, 0}, Case{bake::RowOrder::BottomFirst, 1}}) {
        const std::string path = "writer.tga";
        std::string error;
        ASSERT_TRUE(bake::writeTga(path, threeByTwo(), c.order, error)) << error;
        // No temporary is left beside it.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{path});
        const probe::Tga t = probe::readTga(path);
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.idLength, 0);
        EXPECT_EQ(t.colourMapType, 0);
        EXPECT_EQ(t.imageType, 2);
        EXPECT_EQ(t.depth, 32);
        EXPECT_EQ(t.width, 3);
        EXPECT_EQ(t.height, 2);
        EXPECT_EQ(t.fileSize, 18u + 3u * 2u * 4u);
        EXPECT_EQ((t.descriptor & 0x20) != 0, c.order == bake::RowOrder::TopFirst);
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 3; ++x) {
                const int y = row == 0 ? c.firstStoredRow : 1 - c.firstStoredRow;
                const auto p = t.stored(x, row);
                EXPECT_EQ(p[0], 10 * x);
                EXPECT_EQ(p[1], 100 + y);
                EXPECT_EQ(p[2], 7);
                EXPECT_EQ(p[3], 200 + x + 10 * y);
            }
        // The bakers' own reader (used by the contact sheet) puts it upright again.
        bake::Image back;
        ASSERT_TRUE(bake::readTga(path, back, error)) << error;
        EXPECT_EQ(back.bgra, threeByTwo().bgra);
    }
}

TEST(TgaWriter, RefusesWhatATgaCannotHoldAndLeavesNothing) {
    ScratchFolder folder;
    std::string error;
    for (auto [w, h] : {std::pair{0, 4}, std::pair{70000, 1}}) {
        bake::Image image;
        image.width = w, image.height = h;
        EXPECT_FALSE(bake::writeTga("refused.tga", image, bake::RowOrder::TopFirst, error));
        EXPECT_NE(error.find("refused.tga"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists("refused.tga"));
    }
    // A folder that cannot exist (its parent is a file).
    ASSERT_TRUE(bake::writeTga("plain.tga", threeByTwo(), bake::RowOrder::TopFirst, error)) << error;
    EXPECT_FALSE(bake::writeTga("plain.tga/inner.tga", threeByTwo(), bake::RowOrder::TopFirst, error));
    EXPECT_NE(error.find("plain.tga/inner.tga"), std::string::npos);
}
