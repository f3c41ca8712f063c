/*
 * Follows a picture from TGA bytes to a GPU texture: parsing the file, naming the texture,
 * uploading it whole or in bands, letting it go when no sprite shows it, reading it ahead, and
 * shrinking it. The helpers build files and bands from a predictable byte pattern, so pixels read
 * back with glGetTexImage can be compared exactly. Tests that touch the GPU open the window first,
 * then initialise GraphicsClass, and install it as the service where the loading phase or sprites
 * need it. They withdraw the service before calling release, while the window's context still
 * exists. Failures are checked through the exact text of Log/Error.txt.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Engine.h"
#include "core/Service.h"
#include "ecs/Entity.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSheet.h"
#include "graphics/Texture.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "support/Files.h"
#include "support/GlWindow.h"
#include "support/ScratchFolder.h"

namespace {
// An uncompressed true-colour TGA header and `pixelBytes` bytes of pixels.
std::string tga(int width, int height, int depth, std::size_t pixelBytes) {
    // The length of the pixel data is given separately from the size and depth, so a file can
    // claim more than it holds.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    // Sizes are stored low byte first: a width of 1024 gives 0 here and 4 in the next byte, and
    // 65535, the largest that fits, gives 0xFF twice.
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bytes[16] = char(depth);
    for (std::size_t i = 0; i < pixelBytes; ++i) bytes.push_back(char(i * 7));
    return bytes;
}

// What level 0 of a texture holds, as uploaded (blue, green, red, alpha).
std::vector<uint8_t> texturePixels(uint32_t texture, int width, int height) {
    std::vector<uint8_t> out(std::size_t(width) * std::size_t(height) * 4u);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are width x 4 bytes, already a multiple of the alignment, so GL adds no padding and the
    // buffer has exactly the size it writes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// Rows [first, first + count) of a width x height picture whose byte i is i x 7.
TextureProperties band(const std::string& name, int width, int height, int first, int count) {
    TextureProperties p;
    p.name = name;
    p.width = width;
    p.height = height;
    // The height stays that of the whole picture, and only firstRow and the number of pixel bytes
    // tell which part this is.
    p.firstRow = first;
    p.loaded = true;
    // The index runs from the start of the whole picture, not of the band, so bands laid end to
    // end equal band(name, width, height, 0, height). With width 3, first 2 and count 2 it goes
    // from 24 up to 47, and the first byte is 24 x 7 = 168.
    for (std::size_t i = std::size_t(first) * width * 4u; i < std::size_t(first + count) * width * 4u; ++i)
        p.pixels.push_back(uint8_t(i * 7));
    return p;
}

}  // namespace

TEST(TgaTest, ReadsThirtyTwoBitPicturesAndRefusesEverythingElse) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    // A 3 x 2 picture at 32 bits needs 24 bytes, so 23 is one short. The 24-bit file has all the
    // 18 bytes its depth calls for and is refused for the depth alone. Ten bytes don't even fill
    // the 18-byte header. A size of 0 x 0 is valid and gives no pixels, so an empty pixel list
    // doesn't by itself mean failure; ok has to be asked.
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

TEST(TgaTest, TextureKeysDropOnlyTheLastExtension) {
    // The folder goes as well as the extension, a name without a dot is kept whole, and a name
    // that is nothing but an extension leaves an empty key.
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.tga", "a.b"}, {"Bench.tga", "Bench"}, {"Assets/x/Sheet.tga", "Sheet"}, {"noext", "noext"}, {".tga", ""}};
    for (const auto& [name, key] : cases) EXPECT_EQ(textureKey(name), key) << name;
}

TEST(TgaTest, AFailedPictureLeavesOneLineInTheErrorLogAndNoTexture) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    std::filesystem::remove_all("Log");  // the log and its folder are made when missing
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    // Nothing sets loaded here, and that is what marks the picture as failed; the good one below
    // sets it and brings the 4 bytes a 1 x 1 picture needs.
    TextureProperties bad;
    bad.name = "Bench.tga";
    graphics.uploadTexture(bad);
    TextureProperties good;
    good.name = "a.b.tga";
    good.width = good.height = 1;
    good.pixels = {1, 2, 3, 4};
    good.loaded = true;
    graphics.uploadTexture(good);
    // The log takes the name as handed over and puts ".tgafailed to load" after it, so a name that
    // carries its extension shows it twice. The other tests compare against the same exact text.
    EXPECT_EQ(readFileText("Log/Error.txt"), "Bench.tga.tgafailed to load\n");
    EXPECT_FALSE(graphics.hasTexture("Bench"));
    EXPECT_NE(graphics.textureId("a.b"), 0u);
    // An id of 0 stands for no texture, so callers can ask for a failed or unknown key without
    // checking first.
    EXPECT_EQ(graphics.textureId("Bench"), 0u);
    graphics.release();
}

TEST(TgaTest, TheSheetPictureReadsItsDescriptionOnce) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    // The part of the filename before the percent sign becomes the animation's name, so this one
    // frame is found as "Blink".
    folder.write("Assets/Spritesheet.json",
                 R"({"frames": [{"filename": "Blink%01", "frame": {"x": 0, "y": 0, "w": 2, "h": 2}}],
                     "meta": {"size": {"w": 4, "h": 4}}})");
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    TextureProperties sheet;
    sheet.name = "Spritesheet.tga";
    sheet.width = sheet.height = 4;
    sheet.pixels.assign(64, 255);
    sheet.loaded = true;
    // Uploading the picture is what brings in the description: no loading phase runs here, yet the
    // animation is registered afterwards with this texture's id.
    graphics.uploadTexture(sheet);
    const Animation* blink = SpriteSheetRegistry::instance().find("Blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->texture, graphics.textureId("Spritesheet"));
    EXPECT_EQ(blink->frameCount, 1);
    // Corner 2 is the bottom right one. The frame ends at x = 2 on a sheet 4 wide, so its u is 2 /
    // 4 = 0.5.
    EXPECT_FLOAT_EQ(blink->frames[0].corners[2].u, 0.5f);
    graphics.release();
}

TEST(LoadingPhaseTest, EveryPictureIsUploadedOnePerLoadingFrame) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    // The mixed case shows the order: case is ignored when sorting, so "broken" comes between "b"
    // and "C", where a plain byte comparison would put "C" before "b".
    const char* names[] = {"A.tga", "b.tga", "C.tga", "broken.tga", "upper.TGA"};
    for (const char* name : names)
        folder.write(std::string("Assets/") + name,
                     std::string(name) == "broken.tga" ? tga(1, 1, 24, 3) : tga(2, 2, 32, 16));
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    // The service is installed only around the loading phase and withdrawn before the local object
    // it points to is released and destroyed.
    Service<GraphicsClass>::install(&graphics);
    graphics.runLoadingPhase();
    Service<GraphicsClass>::install(nullptr);
    // Only names ending exactly in ".tga" are pictures.
    EXPECT_EQ(graphics.textureFiles(), (std::vector<std::string>{"A.tga", "b.tga", "broken.tga", "C.tga"}));
    EXPECT_EQ(graphics.textures().size(), 3u);
    for (const char* key : {"A", "b", "C"}) EXPECT_TRUE(graphics.hasTexture(key)) << key;
    // One upload per frame, and a last frame that found the queue empty.
    EXPECT_GE(graphics.loadingFramesDrawn(), 5);
    // The broken picture is still listed and takes its turn in the queue; it costs one log line
    // and doesn't stop "C.tga" after it.
    EXPECT_EQ(readFileText("Log/Error.txt"), "broken.tga.tgafailed to load\n");
    graphics.release();
}

TEST(LoadingPhaseTest, APictureInBandsIsWholeAndABandOutOfTurnLosesOnlyItsPicture) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    // Starting without a log lets the comparison below cover the whole file, so a line too many
    // fails as surely as one missing.
    std::filesystem::remove_all("Log");
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    // "Whole" arrives as rows 0-1, 2-3 and 4, which completes its 5 rows. "Orphan" begins at row 2
    // with nothing before it. "Cut" has rows 0-1 when "Next" begins, so its rows 2-4 come too late
    // to be joined on.
    std::vector<TextureProperties> bands = {band("Whole.tga", 3, 5, 0, 2), band("Whole.tga", 3, 5, 2, 2),
                                            band("Whole.tga", 3, 5, 4, 1),
                                            // A band whose start never came, and a picture cut short by the next.
                                            band("Orphan.tga", 3, 5, 2, 3), band("Cut.tga", 3, 5, 0, 2),
                                            band("Next.tga", 2, 2, 0, 2), band("Cut.tga", 3, 5, 2, 3)};
    for (TextureProperties& p : bands) graphics.uploadTexture(p);
    // "Cut" is named once although two of its bands were handed over: a picture already given up
    // must not be reported again when a late band turns up.
    EXPECT_EQ(readFileText("Log/Error.txt"), "Orphan.tga.tgafailed to load\nCut.tga.tgafailed to load\n");
    EXPECT_FALSE(graphics.hasTexture("Orphan"));
    EXPECT_FALSE(graphics.hasTexture("Cut"));
    ASSERT_TRUE(graphics.hasTexture("Whole"));
    ASSERT_TRUE(graphics.hasTexture("Next"));
    EXPECT_EQ(texturePixels(graphics.textureId("Whole"), 3, 5), band("Whole.tga", 3, 5, 0, 5).pixels);
    EXPECT_EQ(texturePixels(graphics.textureId("Next"), 2, 2), band("Next.tga", 2, 2, 0, 2).pixels);
    graphics.release();
}

TEST(LoadingPhaseTest, TheSheetComesInBandsAndArrivesWhole) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    std::filesystem::remove_all("Assets");
    // Just over two bands' worth: three bands, the last one short.
    const int width = 1024, height = int(GraphicsClass::kBandBytes / (1024 * 4)) * 2 + 3;
    // A row is 1024 x 4 = 4096 bytes, so two full bands and 3 rows make the third band necessary.
    // The description's height of 4099 matches 2048 rows a band, so a change to kBandBytes calls
    // for a change there too.
    const std::string file = tga(width, height, 32, std::size_t(width) * height * 4);
    folder.write("Assets/Spritesheet.tga", file);
    folder.write("Assets/Spritesheet.json", R"({"frames": [], "meta": {"size": {"w": 1024, "h": 4099}}})");
    folder.write("Assets/Small.tga", tga(2, 2, 32, 16));
    // Both ways of loading must end with the same textures; only the number of frames drawn on the
    // way differs.
    for (bool lockstep : {false, true}) {
        GraphicsClass graphics;
        ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
        Service<GraphicsClass>::install(&graphics);
        graphics.runLoadingPhase({}, lockstep);
        Service<GraphicsClass>::install(nullptr);
        ASSERT_TRUE(graphics.hasTexture("Spritesheet"));
        ASSERT_TRUE(graphics.hasTexture("Small"));
        // A frame a band, or in lockstep a picture; then one that found none.
        if (lockstep) {
            // In lockstep the bands of one picture share a frame: the sheet, the small picture and
            // the empty last look make exactly 3.
            EXPECT_EQ(graphics.loadingFramesDrawn(), 1 + 1 + 1);
        } else {
            // Three bands, the small picture and the empty last look make 5. It is a lower bound
            // because frames may also pass with nothing ready to upload.
            EXPECT_GE(graphics.loadingFramesDrawn(), 3 + 1 + 1);
        }
        const std::vector<uint8_t> held = texturePixels(graphics.textureId("Spritesheet"), width, height);
        // The first 18 bytes are the header. The cast matters where char is signed: the pattern's
        // byte 19 is 133, which would read as -123 and never equal the uint8_t.
        EXPECT_TRUE(
            std::equal(held.begin(), held.end(), file.begin() + 18, [](uint8_t a, char b) { return a == uint8_t(b); }));
        // The sheet without smaller levels; the small picture waits for a sprite.
        EXPECT_EQ(graphics.textureBytes(), uint64_t(width) * height * 4);
        EXPECT_FALSE(graphics.textureHeld(graphics.textureId("Small")));
        graphics.release();
    }
    // A log that is missing and one that is empty both count as no failure.
    EXPECT_FALSE(std::filesystem::exists("Log/Error.txt") && !readFileText("Log/Error.txt").empty());
}

TEST(WholePictureTest, APictureIsHeldWhileASpriteShowsItAndLetGoAtTheNextDraw) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    std::filesystem::remove_all("Assets");
    std::filesystem::remove_all("Log");
    // Only a picture of the background size gets a copy at the window's size; the 4 x 2 pictures
    // below count for their own 32 bytes and nothing more.
    const int w = GraphicsClass::kBackgroundWidth, h = GraphicsClass::kBackgroundHeight;
    const std::string background = tga(w, h, 32, std::size_t(w) * h * 4);
    folder.write("Assets/LevelBG.tga", background);
    folder.write("Assets/KestrelLogo.tga", tga(4, 2, 32, 32));
    folder.write("Assets/CutScene.tga", tga(4, 2, 32, 32));
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    Service<GraphicsClass>::install(&graphics);
    graphics.runLoadingPhase();
    const uint32_t bg = graphics.textureId("LevelBG"), logo = graphics.textureId("KestrelLogo");
    ASSERT_NE(bg, 0u);
    EXPECT_EQ(graphics.textureBytes(), 0u) << "nothing is read before a sprite shows it";
    EXPECT_FALSE(graphics.textureHeld(bg));

    // Its copy at the window's 1280 x 720 at once, the picture itself once
    // a frame draws it otherwise.
    const uint64_t copyBytes = uint64_t(GlWindow::kWidth) * GlWindow::kHeight * 4;
    // Once drawable has been asked, the full picture is held beside its copy, so both are counted.
    // The copy alone is 1280 x 720 x 4 = 3,686,400 bytes.
    const uint64_t bgBytes = uint64_t(w) * h * 4 + copyBytes;
    auto level = std::make_unique<Level>("LHold");
    Scene& scene = level->addScene("Sce1");
    Entity& first = createEntityIn(scene, "a").get();
    Entity& second = createEntityIn(scene, "b").get();
    first.add<Sprite>().setAnimation("LevelBG");
    // Two sprites show one picture, yet its bytes are counted once.
    second.add<Sprite>().setAnimation("LevelBG");
    EXPECT_TRUE(graphics.textureHeld(bg));
    EXPECT_EQ(graphics.textureBytes(), copyBytes);
    // Asking for the drawable texture is what brings in the full-size pixels. The id doesn't
    // change, so whoever has stored it can go on using it.
    EXPECT_EQ(graphics.drawable(bg), bg);
    EXPECT_EQ(graphics.textureBytes(), bgBytes);
    const std::vector<uint8_t> held = texturePixels(bg, w, h);
    EXPECT_TRUE(std::equal(held.begin(), held.end(), background.begin() + 18,
                           [](uint8_t a, char b) { return a == uint8_t(b); }));

    // One sprite gone and the other on to the logo: the next draw lets the
    // background go, and the name stays the picture's.
    first.remove<Sprite>();
    // Called directly in place of a draw. The second sprite still shows the background, so it must
    // survive this.
    graphics.releaseUnheldPictures();
    EXPECT_TRUE(graphics.textureHeld(bg));
    second.get<Sprite>().setAnimation("KestrelLogo");
    EXPECT_TRUE(graphics.textureHeld(logo));
    graphics.releaseUnheldPictures();
    EXPECT_FALSE(graphics.textureHeld(bg));
    EXPECT_EQ(graphics.textureBytes(), 32u);
    // Only the pixels go; the id stays reserved, so animations and sprites that remember the
    // number still mean this picture.
    EXPECT_EQ(graphics.textureId("LevelBG"), bg);

    // Shown again, it is read again under the same name.
    second.get<Sprite>().setAnimation("LevelBG");
    EXPECT_EQ(second.get<Sprite>().texture, bg);
    // Showing the background again brings back the window-sized copy, so the full picture has to
    // be asked for before its pixels are compared.
    graphics.drawable(bg);
    EXPECT_EQ(texturePixels(bg, w, h), held);
    graphics.releaseUnheldPictures();
    EXPECT_EQ(graphics.textureBytes(), bgBytes);

    // A prototype is never drawn and holds nothing; a picture whose file has
    // gone since the start is named in the error log and shows nothing.
    Level* const before = Levels::instance().defaultLevel;
    auto prototypes = std::make_unique<Level>("LProto");
    // The sprite counts as a prototype because its level is the default one while it is made and
    // given its animation. The former default level is put back straight afterwards, so nothing
    // later is taken for a prototype.
    Levels::instance().defaultLevel = prototypes.get();
    Entity& prototype = createEntityIn(prototypes->addScene("Fac_Default"), "p").get();
    prototype.add<Sprite>().setAnimation("KestrelLogo");
    Levels::instance().defaultLevel = before;
    std::filesystem::remove("Assets/CutScene.tga");
    // This also takes the last sprite off the background, so the release below leaves nothing
    // held: the logo is shown by the prototype alone, and this file can't be read.
    second.get<Sprite>().setAnimation("CutScene");
    graphics.releaseUnheldPictures();
    EXPECT_FALSE(graphics.textureHeld(logo));
    EXPECT_FALSE(graphics.textureHeld(graphics.textureId("CutScene")));
    EXPECT_EQ(graphics.textureBytes(), 0u);
    EXPECT_EQ(readFileText("Log/Error.txt"), "CutScene.tga.tgafailed to load\n");

    // The levels go first, while the graphics service is still installed, because a sprite that is
    // destroyed takes itself out of its layer through it.
    prototypes.reset();
    level.reset();
    Service<GraphicsClass>::install(nullptr);
    graphics.release();
}

TEST(WholePictureTest, APictureReadAheadIsShownAsIfReadThenAndOnlyWholePicturesAreReadAhead) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    std::filesystem::remove_all("Assets");
    std::filesystem::remove_all("Log");
    const int w = GraphicsClass::kBackgroundWidth, h = GraphicsClass::kBackgroundHeight;
    const std::string background = tga(w, h, 32, std::size_t(w) * h * 4);
    folder.write("Assets/EndDayBG.tga", background);
    folder.write("Assets/KestrelLogo.tga", tga(4, 2, 32, 32));
    folder.write("Assets/CutScene.tga", tga(4, 2, 32, 32));
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    Service<GraphicsClass>::install(&graphics);
    graphics.runLoadingPhase();
    const uint32_t bg = graphics.textureId("EndDayBG"), logo = graphics.textureId("KestrelLogo");
    const uint32_t gone = graphics.textureId("CutScene");
    // Removed only after the loading phase, so the picture has an id but its read must fail.
    std::filesystem::remove("Assets/CutScene.tga");

    // Read ahead: nothing on the GPU until a sprite shows it, and then its
    // copy at the window's size, as a read in that frame would give.
    graphics.readAhead(bg);
    // A second request for a picture already being read changes nothing, and id 0, asked for
    // below, is ignored.
    graphics.readAhead(bg);
    graphics.readAhead(gone);
    graphics.readAhead(0);
    EXPECT_TRUE(graphics.readingAhead(bg));
    EXPECT_FALSE(graphics.readingAhead(0));
    EXPECT_FALSE(graphics.textureHeld(bg));
    EXPECT_EQ(graphics.textureBytes(), 0u);
    auto level = std::make_unique<Level>("LAhead");
    Scene& scene = level->addScene("Sce1");
    Entity& e = createEntityIn(scene, "a").get();
    e.add<Sprite>().setAnimation("EndDayBG");
    // Showing the picture takes over the pending read: by the time setAnimation returns, it is
    // held and no longer counted as being read ahead.
    EXPECT_FALSE(graphics.readingAhead(bg));
    EXPECT_TRUE(graphics.textureHeld(bg));
    const uint64_t copyBytes = uint64_t(GlWindow::kWidth) * GlWindow::kHeight * 4;
    EXPECT_EQ(graphics.textureBytes(), copyBytes);
    graphics.drawable(bg);
    const std::vector<uint8_t> held = texturePixels(bg, w, h);
    EXPECT_TRUE(std::equal(held.begin(), held.end(), background.begin() + 18,
                           [](uint8_t a, char b) { return a == uint8_t(b); }));

    // Held already: nothing to read. A file gone is named once, at its show.
    e.get<Sprite>().setAnimation("KestrelLogo");
    graphics.readAhead(logo);
    EXPECT_FALSE(graphics.readingAhead(logo));
    e.get<Sprite>().setAnimation("CutScene");
    EXPECT_FALSE(graphics.textureHeld(gone));
    // The failed read ahead writes nothing itself. The line appears when a sprite asks for the
    // picture, and only once.
    EXPECT_EQ(readFileText("Log/Error.txt"), "CutScene.tga.tgafailed to load\n");

    // A read ahead never shown ends with the renderer.
    e.get<Sprite>().setAnimation("KestrelLogo");
    // The background was still held from before, and a held picture isn't read ahead, so it has to
    // be let go for the next request to start a read.
    graphics.releaseUnheldPictures();
    graphics.readAhead(bg);
    level.reset();
    Service<GraphicsClass>::install(nullptr);
    // The read started above may still be under way here, so release has to cope with a picture
    // nobody has collected.
    graphics.release();
}

TEST(WholePictureTest, APictureWithADescriptionBesideItIsASheetReadOnlyWhileShown) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    std::filesystem::remove_all("Assets");
    // Two frames side by side on a sheet of its own, 4 x 2 pixels.
    folder.write("Assets/OwnSheet.tga", tga(4, 2, 32, 32));
    folder.write("Assets/OwnSheet.json",
                 R"({"frames": [{"filename": "Bubble%01", "frame": {"x": 0, "y": 0, "w": 2, "h": 2}},
                                {"filename": "Bubble%02", "frame": {"x": 2, "y": 0, "w": 2, "h": 2}}],
                     "meta": {"size": {"w": 4, "h": 2}}})");
    // The registry is shared by the whole process, so an animation left by another test could
    // otherwise be found in place of the one this loading phase must register.
    SpriteSheetRegistry::instance().clear();
    GraphicsClass graphics;
    ASSERT_TRUE(graphics.initialise(&gl.context, &gl.window));
    Service<GraphicsClass>::install(&graphics);
    graphics.runLoadingPhase();
    const uint32_t sheet = graphics.textureId("OwnSheet");
    const Animation* bubble = SpriteSheetRegistry::instance().find("Bubble");
    ASSERT_NE(bubble, nullptr) << "its animations are known from the loading phase on";
    EXPECT_EQ(bubble->texture, sheet);
    EXPECT_EQ(bubble->frames.size(), 2u);
    EXPECT_FALSE(graphics.textureHeld(sheet)) << "and its pixels wait in the file";
    EXPECT_EQ(graphics.textureBytes(), 0u);

    auto level = std::make_unique<Level>("LSheet");
    Entity& e = createEntityIn(level->addScene("Sce1"), "bubble").get();
    e.add<Sprite>().setAnimation("Bubble");
    EXPECT_TRUE(graphics.textureHeld(sheet));
    // The whole 4 x 2 sheet is held, 4 x 2 x 4 = 32 bytes, although the sprite shows only half of
    // it at a time.
    EXPECT_EQ(graphics.textureBytes(), 32u);
    e.remove<Sprite>();
    graphics.releaseUnheldPictures();
    EXPECT_FALSE(graphics.textureHeld(sheet));
    EXPECT_EQ(graphics.textureBytes(), 0u);

    level.reset();
    // The animations carry ids of textures that release is about to delete, so they must not stay
    // behind for later tests.
    SpriteSheetRegistry::instance().clear();
    Service<GraphicsClass>::install(nullptr);
    graphics.release();
}

TEST(DownscalePictureTest, EachNewPixelIsTheAverageOfTheAreaItCovers) {
    // Blue, green and red hold the value shown, alpha its opposite.
    auto picture = [](const std::vector<int>& values) {
        std::vector<uint8_t> p;
        for (int v : values) p.insert(p.end(), {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(255 - v)});
        return p;
    };
    struct Case {
        const char* what;
        int width, height, toWidth, toHeight;
        std::vector<int> in, out;
    };
    // In "halved" the first pixel averages 0, 40, 40 and 80 to 40. From three to two, a new pixel
    // covers one and a half old ones: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 = 150. With
    // both directions split, the first pixel is (90 x 4 + 9 x 1) / 9 = 41.
    const Case cases[] = {
        {"halved", 4, 2, 2, 1, {0, 40, 80, 120, 40, 80, 120, 160}, {40, 120}},
        {"three to two: the middle pixel is split", 3, 1, 2, 1, {0, 90, 180}, {30, 150}},
        {"the same size", 2, 1, 2, 1, {7, 9}, {7, 9}},
        {"to one pixel", 3, 3, 1, 1, {0, 0, 0, 0, 180, 0, 0, 0, 0}, {20}},
        // Three to two both ways, as 1920 x 1080 into 1280 x 720: weights 4, 2, 2, 1 over 9.
        {"three to two both ways",
         6,
         3,
         4,
         2,
         {90, 0, 0, 0, 0, 255, 0, 9, 0, 0, 0, 0, 0, 0, 0, 27, 0, 0},
         {41, 1, 0, 113, 1, 1, 12, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out = downscalePicture(picture(c.in), c.width, c.height, c.toWidth, c.toHeight);
        // Alpha is compared too, which pins the rounding: the 255 in the corner gives 255 x 4 / 9
        // = 113.3, stored as 113, while its alpha of 141.7 must become 142 and not be cut to 141.
        EXPECT_EQ(out, picture(c.out)) << c.what;
    }
    EXPECT_TRUE(downscalePicture(picture({1, 2}), 2, 1, 3, 1).empty()) << "never larger";
    // Two pixels are 8 bytes where 4 x 1 needs 16. An empty result is the refusal, so the caller
    // must check for it before uploading.
    EXPECT_TRUE(downscalePicture(picture({1, 2}), 4, 1, 2, 1).empty()) << "fewer pixels than the size claims";
}
