// The draw pass on real OpenGL: what lands on which pixel.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Engine.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/Transform.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "support/AllocationCounter.h"
#include "support/GlWindow.h"
#include "support/ScratchFolder.h"

namespace {
// One frame read back from the window, four bytes a pixel. OpenGL stores the bottom row first
// while the tests count y downwards, so at() flips the row: y = 0 reads row kHeight - 1.
// Coordinates are not checked and must lie inside the window.
struct Pixels {
    std::vector<unsigned char> rgba;
    Rgba at(int x, int y) const {
        const std::size_t i = (std::size_t(GlWindow::kHeight - 1 - y) * GlWindow::kWidth + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Pixels readFrame() {
    Pixels p;
    p.rgba.resize(std::size_t(GlWindow::kWidth) * GlWindow::kHeight * 4);
    // The frame is read from the back buffer, where it was drawn, so no swap is needed before
    // reading. A pack alignment of 1 keeps the rows free of padding, which the index in at()
    // relies on.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GlWindow::kWidth, GlWindow::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

// World point on the plane z = 0, seen from home, to window pixels (y down).
float pixelX(float wx) { return (wx / GraphicsClass::kHalfWidth + 1.0f) * 0.5f * GlWindow::kWidth; }
// World y grows upwards and window y downwards, hence the minus: the top edge, wy = kHalfHeight,
// gives 0, and wy = 0 gives half the window's height.
float pixelY(float wy) { return (1.0f - wy / GraphicsClass::kHalfHeight) * 0.5f * GlWindow::kHeight; }

// The order of the members matters. The window comes first, and graphics stands before level
// because makeLevel() installs its address while the level is being initialised. The two scene
// references come last, since they are looked up in the finished level.
struct DrawScene {
    GlWindow gl;
    ScratchFolder folder{ScratchFolder::BuiltData};
    GraphicsClass graphics;
    std::unique_ptr<Level> level;
    Scene& world;
    Scene& ui;

    DrawScene() : level(makeLevel()), world(*level->sceneNamed("Sce1")), ui(*level->sceneNamed("UIScene")) {
        world.active = ui.active = true;
        graphics.initialise(&gl.context, &gl.window);
    }
    Level* makeLevel() {
        // Installed before the level is made, so that the service is already there for anything
        // the level or its scenes ask of it.
        Service<GraphicsClass>::install(&graphics);
        auto* l = new Level("LDraw");
        for (const char* name : {"Sce1", "UIScene", "Sce2", "Sce3"}) l->addScene(name);
        return l;
    }
    ~DrawScene() {
        // The level goes first, while graphics is still whole and installed, then graphics gives
        // up its resources, and the service pointer is cleared before the object itself ends.
        level.reset();
        graphics.release();
        Service<GraphicsClass>::install(nullptr);
    }
    Scene& scene(const char* name) { return *level->sceneNamed(name); }
    // A texture of w x h pixels given as RGBA; the first row is texture row 0.
    uint32_t texture(const std::string& name, int w, int h, const std::vector<uint32_t>& rgba) {
        TextureProperties p;
        p.name = name + ".tga";
        p.width = w;
        p.height = h;
        p.loaded = true;
        // Each colour is written 0xRRGGBBAA and stored as blue, green, red, alpha. Opaque red,
        // 0xFF0000FF, becomes the bytes 00 00 FF FF.
        for (uint32_t c : rgba) {
            p.pixels.push_back(uint8_t(c >> 8));   // blue
            p.pixels.push_back(uint8_t(c >> 16));  // green
            p.pixels.push_back(uint8_t(c >> 24));  // red
            p.pixels.push_back(uint8_t(c));        // alpha
        }
        graphics.uploadTexture(p);
        return graphics.textureId(name);
    }
    // The size is half the side: a quad at x = 10 with size 4 reaches from 6 to 14. The returned
    // sprite lets a caller change its colour or flags before the frame is drawn.
    Sprite& add(Scene& scene, uint32_t tex, float x, float y, float z, float size) {
        Entity& e = createEntityIn(scene, "quad").get();
        Sprite& sprite = e.add<Sprite>();
        Transform& t = e.get<Transform>();
        t.trans = {x, y, z, 0};
        t.sca = {size, size, 0, 0};
        sprite.texture = tex;
        sprite.setUVs(wholeTextureFrame());
        return sprite;
    }
    Pixels frame() {
        gl.clear();
        graphics.stepView();
        graphics.draw();
        return readFrame();
    }
};

// Compares red, green and blue on the scale 0 to 255 and leaves alpha out.
bool near(Rgba a, Rgba b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};
}  // namespace

class DrawPassTest : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(BatchedAndOneByOne, DrawPassTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Batched" : "OneByOne"; });

TEST_P(DrawPassTest, ATexturedQuadLandsWhereTheMatricesSay) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    s.graphics.setBatching(GetParam());
    const uint32_t red = s.texture("Red", 1, 1, {0xFF0000FF});
    s.add(s.world, red, 10, 5, 0, 4);  // spans x 6..14, y 1..9
    Pixels p = s.frame();
    const int row = int(pixelY(5)), column = int(pixelX(10));
    // The edges are found by scanning one row and one column through the quad's centre. The -1
    // stays when no red pixel is met, so a missing quad fails the comparisons below.
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < GlWindow::kWidth; ++x)
        if (near(p.at(x, row), kRed, 40)) {
            if (left < 0) left = x;
            right = x;
        }
    for (int y = 0; y < GlWindow::kHeight; ++y)
        if (near(p.at(column, y), kRed, 40)) {
            if (top < 0) top = y;
            bottom = y;
        }
    EXPECT_NEAR(left, pixelX(6), 1.0);
    // right is the last red pixel itself, so the quad's edge lies one further on.
    EXPECT_NEAR(right + 1, pixelX(14), 1.0);
    EXPECT_NEAR(top, pixelY(9), 1.0);
    EXPECT_NEAR(bottom + 1, pixelY(1), 1.0);
}

TEST_P(DrawPassTest, DepthThenTextureDecidesWhatCovers) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    s.graphics.setBatching(GetParam());
    const uint32_t red = s.texture("Red", 1, 1, {0xFF0000FF});
    const uint32_t green = s.texture("Green", 1, 1, {0x00FF00FF});
    // The second half of the test rests on red having the smaller texture name. This stops the
    // test if the names come out in another order.
    ASSERT_LT(red, green);
    // Added near first: the sort puts the far quad (z = 5) under it.
    s.add(s.world, red, -20, 0, 0, 5);
    s.add(s.world, green, -18, 0, 5, 5);
    // Equal depth: the smaller texture name goes first, so green covers.
    s.add(s.world, green, 20, 0, 1, 5);
    s.add(s.world, red, 22, 0, 1, 5);
    Pixels p = s.frame();
    // x = -19 lies inside both quads, -25 to -15 and -23 to -13, so the colour there tells which
    // one covers. The same holds at 21 for the second pair, 15 to 25 and 17 to 27.
    EXPECT_TRUE(near(p.at(int(pixelX(-19)), int(pixelY(0))), kRed));
    EXPECT_TRUE(near(p.at(int(pixelX(21)), int(pixelY(0))), kGreen));
}

TEST_P(DrawPassTest, HiddenSpritesAndScenesThatAreNotBothActiveAndVisibleDrawNothing) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    s.graphics.setBatching(GetParam());
    const uint32_t red = s.texture("Red", 1, 1, {0xFF0000FF});
    Scene& asleep = s.scene("Sce2");
    Scene& hidden = s.scene("Sce3");
    asleep.active = false;
    hidden.active = true;
    hidden.visible = false;
    s.add(s.world, red, -40, 0, 0, 3).visible = false;
    s.add(asleep, red, 0, 0, 0, 3);
    s.add(hidden, red, 40, 0, 0, 3);
    Pixels p = s.frame();
    for (float x : {-40.0f, 0.0f, 40.0f}) EXPECT_TRUE(near(p.at(int(pixelX(x)), int(pixelY(0))), kBlack)) << x;
    // The counter-check: the same quad shows up once its scene is active, so the black before came
    // from the flag and not from a quad that was never there.
    asleep.active = true;
    p = s.frame();
    EXPECT_TRUE(near(p.at(int(pixelX(0)), int(pixelY(0))), kRed));
}

TEST_P(DrawPassTest, TheTintMultipliesAndItsAlphaBlends) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    s.graphics.setBatching(GetParam());
    const uint32_t white = s.texture("White", 1, 1, {0xFFFFFFFF});
    // On the black background the tint can be read off directly: 0.5, 1 and 0.25 of 255 give 128,
    // 255 and 64. For the next quad an alpha of 0.5 mixes white half and half with black, which
    // gives 128 in each channel.
    s.add(s.world, white, -20, 0, 0, 4).colour = {0.5f, 1.0f, 0.25f, 1.0f};
    s.add(s.world, white, 20, 0, 0, 4).colour = {1.0f, 1.0f, 1.0f, 0.5f};
    s.add(s.world, 0, 0, 20, 0, 4).colour = {0.0f, 0.0f, 1.0f, 1.0f};  // no texture: the colour alone
    Pixels p = s.frame();
    EXPECT_TRUE(near(p.at(int(pixelX(-20)), int(pixelY(0))), {128, 255, 64, 255}));
    EXPECT_TRUE(near(p.at(int(pixelX(20)), int(pixelY(0))), {128, 128, 128, 255}));
    EXPECT_TRUE(near(p.at(int(pixelX(0)), int(pixelY(20))), kBlue));
}

TEST_P(DrawPassTest, MirrorsFlipThePicture) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    s.graphics.setBatching(GetParam());
    // Row 0 red, blue; row 1 green, white.
    const uint32_t quad = s.texture("Quad", 2, 2, {0xFF0000FF, 0x0000FFFF, 0x00FF00FF, 0xFFFFFFFF});
    const float xs[] = {-45, -15, 15, 45};
    // The two low bits of i choose the mirrors, so 0 to 3 runs through none, X, Y and both.
    for (int i = 0; i < 4; ++i) {
        Sprite& sprite = s.add(s.world, quad, xs[i], 0, 0, 10);
        sprite.mirrorX = i & 1;
        sprite.mirrorY = i & 2;
        // add() has already set the texture coordinates for an unmirrored picture, so they are set
        // again now that the flags have changed.
        sprite.setUVs(wholeTextureFrame());
    }
    Pixels p = s.frame();
    // Texture row 0 is the first stored row; unmirrored it shows at the top.
    auto corner = [&](float cx, float dx, float dy) { return p.at(int(pixelX(cx + dx)), int(pixelY(dy))); };
    const Rgba expected[4][2] = {
        {kRed, kBlue}, {kBlue, kRed}, {kGreen, {255, 255, 255, 255}}, {{255, 255, 255, 255}, kGreen}};
    for (int i = 0; i < 4; ++i) {
        // The quad reaches 10 from its centre and each of its 2 x 2 texels covers 10, so an offset
        // of 5 hits the middle of a texel, away from any blending at the borders.
        EXPECT_TRUE(near(corner(xs[i], -5, 5), expected[i][0], 8)) << "top left of " << i;
        EXPECT_TRUE(near(corner(xs[i], 5, 5), expected[i][1], 8)) << "top right of " << i;
    }
}

TEST_P(DrawPassTest, TheInterfaceStaysPutWhileTheWorldCameraZooms) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    s.graphics.setBatching(GetParam());
    const uint32_t red = s.texture("Red", 1, 1, {0xFF0000FF});
    const uint32_t green = s.texture("Green", 1, 1, {0x00FF00FF});
    s.add(s.ui, red, -30, 20, 0, 3);
    s.add(s.world, green, 30, -20, 0, 3);
    Pixels before = s.frame();
    s.graphics.startCameraMove(10.0f, {0, 0, -50});
    while (s.graphics.cameraMoving()) s.frame();
    // The transition outlasts the movement: it stays on while the camera rests zoomed in, until
    // resetCamera().
    EXPECT_TRUE(s.graphics.transition());
    Pixels after = s.frame();
    // The interface quad: same pixels. The world quad: twice as far out.
    for (float dx : {-2.5f, 0.0f, 2.5f})
        EXPECT_TRUE(near(after.at(int(pixelX(-30 + dx)), int(pixelY(20))), kRed)) << dx;
    // The quad ends at -33, so black at -33.5 shows that it has not grown.
    EXPECT_TRUE(near(after.at(int(pixelX(-30 - 3.5f)), int(pixelY(20))), kBlack));
    EXPECT_TRUE(near(before.at(int(pixelX(30)), int(pixelY(-20))), kGreen));
    EXPECT_TRUE(near(after.at(int(pixelX(60)), int(pixelY(-40))), kGreen));
    EXPECT_TRUE(near(after.at(int(pixelX(30)), int(pixelY(-20))), kBlack));
    s.graphics.resetCamera();
    EXPECT_FALSE(s.graphics.transition());
}

TEST(DrawPassBatchingTest, BatchedAndOneByOneDrawTheSamePixelsWithFewerCalls) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    std::vector<uint32_t> checker;
    // Three colours with different alphas take turns over the 16 texels, so both the texture
    // lookup and the blending have something to get wrong.
    for (int i = 0; i < 16; ++i) checker.push_back(i % 3 == 0 ? 0xFF8000C0 : i % 3 == 1 ? 0x2040FFFF : 0xFFFFFF80);
    const uint32_t textures[] = {s.texture("A", 4, 4, checker), s.texture("B", 1, 1, {0x80FF40FF}), 0u};
    Scene& other = s.scene("Sce2");
    other.active = true;
    // A fixed seed makes the scattered scene the same on each run, so a failure can be repeated.
    seedRandom(7);
    for (int i = 0; i < 400; ++i) {
        // Of the 400 sprites 80 go to the interface, 46 to the second scene and 274 to the world,
        // so the batches have to cope with changes of scene as well as of texture.
        Scene& scene = i % 5 == 0 ? s.ui : i % 7 == 0 ? other : s.world;
        Sprite& sprite = s.add(scene, textures[randomBelow(3)], randomFloat(-70, 70), randomFloat(-40, 40),
                               float(randomBelow(4)), randomFloat(0.5f, 6.0f));
        sprite.colour = {randomFloat(0, 1), randomFloat(0, 1), randomFloat(0, 1), randomFloat(0.2f, 1)};
        sprite.mirrorX = randomBelow(2);
        sprite.setUVs(wholeTextureFrame());
        sprite.owner().get<Transform>().rot = randomFloat(-1, 1);
    }
    // Both frames show the same unchanged scene. The one drawn sprite by sprite is the reference,
    // with one draw call for each of the 400.
    s.graphics.setBatching(false);
    Pixels reference = s.frame();
    const int oneByOne = s.graphics.drawCallsLastFrame();
    s.graphics.setBatching(true);
    Pixels batched = s.frame();
    const int calls = s.graphics.drawCallsLastFrame();
    EXPECT_EQ(oneByOne, 400);
    EXPECT_LT(calls, 60);
    int worst = 0;
    long differing = 0;
    // This counts single colour bytes, not pixels: one pixel can add up to four. A byte counts
    // when it is off by more than 2, and one byte in 2000 is the limit.
    for (std::size_t i = 0; i < reference.rgba.size(); ++i) {
        const int d = std::abs(int(reference.rgba[i]) - int(batched.rgba[i]));
        worst = std::max(worst, d);
        differing += d > 2;
    }
    // Rounding of the placement on the CPU may move an edge pixel, no more.
    EXPECT_LT(differing, long(reference.rgba.size() / 2000)) << "worst " << worst;
}

TEST(DrawPassBatchingTest, ASettledFrameAllocatesNothing) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    const uint32_t red = s.texture("Red", 1, 1, {0xFF0000FF});
    for (int i = 0; i < 300; ++i)
        s.add(i % 2 ? s.ui : s.world, i % 3 ? red : 0, float(i % 60) - 30, 0, float(i % 4), 1);
    // Two frames first, so that buffers which grow on first use have reached their size before
    // counting begins.
    s.frame();
    s.frame();
    allocations::start();
    // draw() is called by itself because frame() also reads the pixels back into a new vector,
    // which would be counted.
    s.graphics.draw();
    EXPECT_EQ(allocations::stop(), 0);
}

TEST(DrawPassCursorTest, TheCursorIsDrawnLastAndNotWhileATransitionRuns) {
    DrawScene s;
    ASSERT_TRUE(s.gl.ok());
    const uint32_t red = s.texture("Red", 1, 1, {0xFF0000FF});
    const uint32_t green = s.texture("Green", 1, 1, {0x00FF00FF});
    s.add(s.world, green, 0, 0, 0, 6);
    // At z = 9 the cursor lies behind the green quad at z = 0, so sorting by depth would hide it.
    // Red in the middle therefore proves that it is drawn separately, after the rest.
    Sprite& cursor = s.add(s.scene("Sce2"), red, 0, 0, 9, 1);  // its scene is never drawn
    s.graphics.cursor = &cursor;
    EXPECT_TRUE(near(s.frame().at(int(pixelX(0)), int(pixelY(0))), kRed));  // over everything
    s.graphics.startCameraMove(1.0f, {0, 0, -97});
    std::vector<bool> shown;
    for (int i = 0; i < 5; ++i) shown.push_back(near(s.frame().at(int(pixelX(0)), int(pixelY(0))), kRed));
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, false}));  // moving, then zoomed in
    // Ends the transition and returns the view home, after which the cursor must show again
    // without being set anew.
    s.graphics.resetCamera();
    EXPECT_TRUE(near(s.frame().at(int(pixelX(0)), int(pixelY(0))), kRed));
}
