/*
 * Draws text into a real GL window and checks the result by reading the pixels back. TextScene
 * sets up the window, a scratch data folder, the graphics object and one copied font. Its draw()
 * renders a string, and litRuns() turns the back buffer into bands of lit rows, so line count,
 * line spacing and glyph height become plain integers to compare. The last test goes through
 * scenes and FontComponent instead, drawing a paused and a world text before and after a camera
 * move. The tests skip themselves when the font file is absent.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/Engine.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "ecs/Transform.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/TextRenderer.h"
#include "level/Level.h"
#include "support/GlWindow.h"
#include "support/ScratchFolder.h"

namespace {
// A path on the host system, not part of the test data. TextScene copies this file in its
// constructor, and copy_file throws when the source is missing, so the tests check for it before
// they build a TextScene.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Rows of the frame (from the top) that hold any lit pixel, as runs.
std::vector<std::pair<int, int>> litRuns() {
    // Four bytes per pixel, packed with no padding, which is the layout the index arithmetic below
    // relies on.
    std::vector<unsigned char> rgba(std::size_t(GlWindow::kWidth) * GlWindow::kHeight * 4);
    // Nothing here swaps buffers, so the picture just drawn is still in the back buffer.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GlWindow::kWidth, GlWindow::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int top = 0; top < GlWindow::kHeight; ++top) {
        // glReadPixels stores the bottom row first. With a height of 600, top = 0 reads GL row
        // 599, so the runs count downwards like the screen.
        const int glRow = GlWindow::kHeight - 1 - top;
        bool lit = false;
        for (int x = 0; x < GlWindow::kWidth && !lit; ++x)
            lit = rgba[(std::size_t(glRow) * GlWindow::kWidth + x) * 4] > 128;
        // A run opens as {top, top} and the next line stretches it, so both ends are inclusive:
        // lit rows 5, 6 and 7 give {5, 7}, which is three rows. A dark row closes the run by
        // clearing inRun.
        if (lit && !inRun) runs.push_back({top, top});
        if (lit) runs.back().second = top;
        inRun = lit;
    }
    return runs;
}

// Member order matters: the window and the scratch folder are built before the constructor body,
// which needs a GL context and writes to relative paths.
struct TextScene {
    GlWindow gl;
    ScratchFolder folder{ScratchFolder::BuiltData};
    GraphicsClass graphics;
    TextRenderer& text = TextRenderer::instance();
    TextScene() {
        std::filesystem::create_directories("Data/Font");
        // The font must be in place before initialiseText(), since the tests then find it without
        // loading it themselves.
        std::filesystem::copy_file(kFont, "Data/Font/Plain.ttf");
        graphics.initialise(&gl.context, &gl.window);
        text.initialiseText();
    }
    // The destructor body runs before the members are destroyed, so the graphics object is
    // released while the window and its context still exist.
    ~TextScene() { graphics.release(); }
    std::vector<std::pair<int, int>> draw(const std::string& s, float scale = 5.0f, float y = 10.0f) {
        // Clearing first keeps an earlier string's pixels out of the runs, so a test can call
        // draw() several times and compare results.
        gl.clear();
        text.drawText("Plain.ttf", Colour{1, 1, 1, 1}, s, -20.0f, y, scale, graphics.viewProjection(false));
        return litRuns();
    }
};
}  // namespace

TEST(TextRendererTest, FontsLoadFromTheFontFolder) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no test font";
    TextScene scene;
    ASSERT_TRUE(scene.gl.ok());
    const Font* font = scene.text.findFont("Plain.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->characters.size(), 128u);
    EXPECT_GT(font->rowsOfA(), 30);  // 48-pixel glyphs
    // Both failures are reported on stdout and the calls return normally. The two messages differ:
    // one names the font file, the other does not.
    testing::internal::CaptureStdout();
    scene.text.loadFont("Other.ttf");
    scene.text.drawText("Nope.ttf", Colour{}, "x", 0, 0, 1, scene.graphics.viewProjection(false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error! Cannot find font Other.ttf!\nError! Font not found.\n");
}

TEST(TextRendererTest, EachGraveAccentStartsALineOneLetterHeightLower) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no test font";
    TextScene scene;
    ASSERT_TRUE(scene.gl.ok());
    const float scale = 5.0f;
    const auto one = scene.draw("A", scale);
    ASSERT_EQ(one.size(), 1u);
    const auto two = scene.draw("A`A", scale);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].first, one[0].first);  // the first line stays at y
    // The view is 2 * kHalfHeight world units tall and fills the window height, which gives the
    // pixels in one unit.
    const float pixelsPerUnit = GlWindow::kHeight / (2.0f * GraphicsClass::kHalfHeight);
    // Line spacing is the height of "A" at this scale plus a fifth. If "A" had 35 rows, scale 5
    // would give 35 * 5 / 20 * 1.2 = 10.5 world units between lines.
    const float predicted = float(scene.text.findFont("Plain.ttf")->rowsOfA()) * scale / 20.0f * 1.2f * pixelsPerUnit;
    EXPECT_NEAR(float(two[1].first - two[0].first), predicted, 1.0f);

    // Leading, trailing and doubled accents make no empty lines.
    EXPECT_EQ(scene.draw("``A", scale), one);
    EXPECT_EQ(scene.draw("A``A`", scale), two);
}

TEST(TextRendererTest, ScaleTwentyDrawsOneWorldUnitPerGlyphPixel) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no test font";
    TextScene scene;
    ASSERT_TRUE(scene.gl.ok());
    const auto big = scene.draw("A", 20.0f, -20.0f);
    ASSERT_EQ(big.size(), 1u);
    const float pixelsPerUnit = GlWindow::kHeight / (2.0f * GraphicsClass::kHalfHeight);
    const float rows = float(scene.text.findFont("Plain.ttf")->rowsOfA());
    // Runs are inclusive, hence the + 1. The factor scale / 20 is 1 here, so glyph rows convert
    // straight to world units; two pixels are allowed for rounding and soft edges.
    EXPECT_NEAR(float(big[0].second - big[0].first + 1), rows * pixelsPerUnit, 2.0f);
}

TEST(TextRendererTest, PauseMenuTextsStayPutWhileTheWorldCameraZooms) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no test font";
    TextScene scene;
    ASSERT_TRUE(scene.gl.ok());
    // The service is installed before the level exists and withdrawn after the inner block has
    // destroyed it, so the scenes and their text components live entirely within that span.
    Service<GraphicsClass>::install(&scene.graphics);
    {
        Level level("LText");
        Scene& pause = level.addScene("PScene");
        Scene& world = level.addScene("Sce1");
        pause.active = world.active = true;
        auto addText = [&](Scene& where, float y) {
            Entity& e = createEntityIn(where, "t").get();
            Json::Value records;
            json::parseText(R"({"textdetails": {"0": {"text": "H", "scale": 4, "fontname": "Plain.ttf"}}})", records);
            e.add<FontComponent>().read(records);
            e.get<Transform>().trans = {10, y, 0, 0};
            e.initComponents();
        };
        addText(pause, 20);
        addText(world, -20);
        scene.gl.clear();
        scene.graphics.stepView();
        scene.graphics.draw();
        const auto before = litRuns();
        // The move takes effect through the view step and draw that follow. That draw also lights
        // pixels, so the frame is cleared again before the one that is measured.
        scene.graphics.startCameraMove(100.0f, {0, 0, -50});
        scene.graphics.stepView();
        scene.graphics.draw();
        ASSERT_TRUE(scene.graphics.zoomedIn());
        scene.gl.clear();
        scene.graphics.stepView();
        scene.graphics.draw();
        const auto after = litRuns();
        // One run per text. Rows are scanned from the top, so index 0 is the pause text at y = 20
        // and index 1 the world text at y = -20.
        ASSERT_EQ(before.size(), 2u);
        ASSERT_EQ(after.size(), 2u);
        // The pause text, above the centre, keeps its rows; the world text
        // moves twice as far from the centre.
        EXPECT_EQ(after[0], before[0]);
        const float centre = GlWindow::kHeight / 2.0f;
        // Distances are measured from the middle row because zooming scales about it: a top edge
        // 60 rows below the centre should land about 120 rows below.
        EXPECT_NEAR(after[1].first - centre, 2.0f * (before[1].first - centre), 2.0f);
    }
    Service<GraphicsClass>::install(nullptr);
}
