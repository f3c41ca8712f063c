/*
 * Follows pictures from bytes on disk to uploaded textures. The tga() helper builds small files
 * whose header and pixel count can disagree, which lets the loader's refusals be tested without a
 * window. The upload tests open a GL window, pass TextureProperties to GraphicsClass and check the
 * texture table, the sprite sheet registry and the error log. The loading phase test runs the
 * whole path over a folder, and the last test checks the downscaling arithmetic on plain byte
 * vectors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Engine.h"
#include "core/Service.h"
#include "graphics/GraphicsClass.h"
#include "graphics/SpriteSheet.h"
#include "graphics/Texture.h"
#include "support/Files.h"
#include "support/GlWindow.h"

namespace {
// An uncompressed true-colour TGA header and `pixelBytes` bytes of pixels.
std::string tga(int width, int height, int depth, std::size_t pixelBytes) {
    // The header is 18 bytes, and fields not set below stay zero.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    // Sizes are 16-bit, low byte first: a width of 65535 becomes 0xFF, 0xFF, and 3 becomes 3, 0.
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bytes[16] = char(depth);
    // The pattern makes neighbouring bytes differ, so a shifted or reordered read shows up. Values
    // wrap at 256: byte 37 holds 259 - 256 = 3.
    for (std::size_t i = 0; i < pixelBytes; ++i) bytes.push_back(char(i * 7));
    return bytes;
}

}  // namespace

TEST(TgaTest, ReadsThirtyTwoBitPicturesAndRefusesEverythingElse) {
    ScratchGameFolder folder(false);
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    // A 3 by 2 picture at 32 bits needs 3 * 2 * 4 = 24 bytes, so 23 is one short. A picture of no
    // pixels is accepted, while a file shorter than the header is not.
    const Case cases[] = {
        {"good.tga", tga(3, 2, 32, 24), true},
        {"deep24.tga", tga(3, 2, 24, 18), false},
        {"truncated.tga", tga(3, 2, 32, 23), false},
        {"huge.tga", tga(65535, 65535, 32, 64), false},  // claims 16 GiB in a 82-byte file
        {"header.tga", std::string(10, '\0'), false},
        {"empty.tga", tga(0, 0, 32, 0), true},
    };
    for (const Case& c : cases) {
        folder.write(c.name, c.bytes);
        TgaImage image = loadTga(c.name);
        EXPECT_EQ(image.ok, c.ok) << c.name;
        if (!c.ok) {
            // A refused picture must not hand back partly read pixels.
            EXPECT_TRUE(image.pixels.empty()) << c.name;
        }
    }
    EXPECT_FALSE(loadTga("missing.tga").ok);

    TgaImage good = loadTga("good.tga");
    ASSERT_EQ(good.pixels.size(), 24u);
    EXPECT_EQ(good.width, 3);
    EXPECT_EQ(good.height, 2);
    // Bytes stay in file order: blue, green, red, alpha, bottom row first.
    EXPECT_EQ(good.pixels[5], char(5 * 7) & 0xFF);
}

// The folder part goes as well as the extension. A bare ".tga" gives an empty key, unlike
// std::filesystem's stem(), which treats a leading dot as part of the name.
TEST(TgaTest, TextureKeysDropOnlyTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.tga", "a.b"}, {"Bench.tga", "Bench"}, {"Assets/x/Sheet.tga", "Sheet"}, {"noext", "noext"}, {".tga", ""}};
    for (const auto& [name, key] : cases) EXPECT_EQ(textureKey(name), key) << name;
}

TEST(TgaTest, AFailedPictureLeavesOneLineInTheErrorLogAndNoTexture) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchGameFolder folder;
    std::filesystem::remove_all("Log");  // the log and its folder are made when missing
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    // Only the name is set, so this stands for a picture whose loading did not succeed.
    TextureProperties bad;
    bad.name = "Bench.tga";
    graphics.uploadTexture(bad);
    TextureProperties good;
    good.name = "a.b.tga";
    good.width = good.height = 1;
    good.pixels = {1, 2, 3, 4};
    good.loaded = true;
    graphics.uploadTexture(good);
    // The log line is the full file name, another ".tga" and the message with no space between.
    // The exact text is compared, so a change of wording breaks this test and the loading phase
    // test.
    EXPECT_EQ(readFileText("Log/Error.txt"), "Bench.tga.tgafailed to load\n");
    EXPECT_FALSE(graphics.hasTexture("Bench"));
    EXPECT_NE(graphics.textureId("a.b"), 0u);
    // Id 0 means no such texture; GL does not hand out 0 as a texture name.
    EXPECT_EQ(graphics.textureId("Bench"), 0u);
    graphics.release();
}

TEST(TgaTest, TheSheetPictureReadsItsDescriptionOnce) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchGameFolder folder;
    // The description has to be on disk before the upload below, because uploading the sheet
    // picture is what registers its animations. The frame name is cut at the percent sign, so
    // "Blink%01" becomes frame one of "Blink".
    folder.write("Assets/Spritesheet.json",
                 R"({"frames": [{"filename": "Blink%01", "frame": {"x": 0, "y": 0, "w": 2, "h": 2}}],
                     "meta": {"size": {"w": 4, "h": 4}}})");
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    TextureProperties sheet;
    sheet.name = "Spritesheet.tga";
    sheet.width = sheet.height = 4;
    // 4 * 4 pixels of 4 bytes each.
    sheet.pixels.assign(64, 255);
    sheet.loaded = true;
    graphics.uploadTexture(sheet);
    const Animation* blink = SpriteSheetRegistry::instance().find("Blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->texture, graphics.textureId("Spritesheet"));
    EXPECT_EQ(blink->frameCount, 1);
    // Corner 2 is the bottom right one: (x 0 + w 2) / sheet width 4 = 0.5.
    EXPECT_FLOAT_EQ(blink->frames[0].corners[2].u, 0.5f);
    graphics.release();
}

TEST(LoadingPhaseTest, EveryPictureIsUploadedOnePerLoadingFrame) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchGameFolder folder;
    // Of these five, "upper.TGA" is not listed and "broken.tga" is listed but refused for its
    // 24-bit depth, leaving three textures. The mixed case also fixes the order: "C.tga" comes
    // after "broken.tga", where a plain byte sort would put it before "b.tga".
    const char* names[] = {"A.tga", "b.tga", "C.tga", "broken.tga", "upper.TGA"};
    for (const char* name : names)
        folder.write(std::string("Assets/") + name,
                     std::string(name) == "broken.tga" ? tga(1, 1, 24, 3) : tga(2, 2, 32, 16));
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    Service<GraphicsClass>::install(&graphics);
    graphics.runLoadingPhase();
    Service<GraphicsClass>::install(nullptr);
    // Only names ending exactly in ".tga" are pictures.
    EXPECT_EQ(graphics.textureFiles(), (std::vector<std::string>{"A.tga", "b.tga", "broken.tga", "C.tga"}));
    EXPECT_EQ(graphics.textures().size(), 3u);
    for (const char* key : {"A", "b", "C"}) EXPECT_TRUE(graphics.hasTexture(key)) << key;
    // One upload per frame, and a last frame that found the queue empty.
    EXPECT_GE(graphics.loadingFramesDrawn(), 5);
    // A refused file costs one log line and does not stop the files after it: "C.tga" is still
    // uploaded.
    EXPECT_EQ(readFileText("Log/Error.txt"), "broken.tga.tgafailed to load\n");
    graphics.release();
}

TEST(DownscalePictureTest, EachNewPixelIsTheAverageOfTheAreaItCovers) {
    // Blue, green and red hold the value shown, alpha its opposite.
    auto picture = [](const std::vector<int>& values) {
        std::vector<uint8_t> p;
        // Giving alpha the opposite value exposes channels that get mixed up, which equal values
        // would hide.
        for (int v : values) p.insert(p.end(), {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(255 - v)});
        return p;
    };
    struct Case {
        const char* what;
        int width, height, toWidth, toHeight;
        std::vector<int> in, out;
    };
    // Halving averages blocks of four: (0 + 40 + 40 + 80) / 4 = 40. From three to two, each new
    // pixel covers one and a half old ones: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 =
    // 150.
    const Case cases[] = {
        {"halved", 4, 2, 2, 1, {0, 40, 80, 120, 40, 80, 120, 160}, {40, 120}},
        {"three to two: the middle pixel is split", 3, 1, 2, 1, {0, 90, 180}, {30, 150}},
        {"the same size", 2, 1, 2, 1, {7, 9}, {7, 9}},
        {"to one pixel", 3, 3, 1, 1, {0, 0, 0, 0, 180, 0, 0, 0, 0}, {20}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out = downscalePicture(picture(c.in), c.width, c.height, c.toWidth, c.toHeight);
        EXPECT_EQ(out, picture(c.out)) << c.what;
    }
    // An empty vector signals refusal. In the second call two pixels are 8 bytes, but a 4 by 1
    // picture needs 16.
    EXPECT_TRUE(downscalePicture(picture({1, 2}), 2, 1, 3, 1).empty()) << "never larger";
    EXPECT_TRUE(downscalePicture(picture({1, 2}), 4, 1, 2, 1).empty()) << "fewer pixels than the size claims";
}
