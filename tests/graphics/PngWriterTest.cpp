// Screenshots written whole or not at all, and nothing beside them touched.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "graphics/PngWriter.h"
#include "support/PngRead.h"
#include "support/ScratchFolder.h"

namespace {
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

TEST(PngWriterTest, APictureReadsBackAndAFileNamedLikeATemporaryOneIsLeftAlone) {
    ScratchFolder folder;
    // A person's file that happens to bear the name a writer might take for
    // its own temporary file.
    const std::string beside = folder.write("shot.png.tmp", "mine");
    const std::string path = (folder.path() / "shot.png").string();
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40};
    ASSERT_TRUE(writePng(path, rgba, 2, 2));
    Image image;
    ASSERT_TRUE(readPng(path, image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba, rgba);
    EXPECT_EQ(contents(beside), "mine");

    // Too few pixels for the size: refused, the picture there stays.
    EXPECT_FALSE(writePng(path, {1, 2, 3}, 2, 2));
    ASSERT_TRUE(readPng(path, image));
    EXPECT_EQ(image.rgba, rgba);
}
