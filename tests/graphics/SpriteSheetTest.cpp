/*
 * Loads small sprite sheets from JSON and checks the animations the registry makes of them: which
 * frames join which animation, and the texture coordinates of their corners. Broken sizes and
 * names are covered too. The last test is apart from the registry and checks how a running index
 * is turned into a frame.
 */
#include <gtest/gtest.h>

#include "graphics/SpriteSheet.h"
#include "support/GlWindow.h"
#include "support/ScratchFolder.h"

TEST(SpriteSheetTest, FramesJoinTheAnimationNamedBeforeThePercentSign) {
    ScratchFolder folder;
    folder.write("sheet.json", R"({"frames": [
        {"filename": "Walk%01", "frame": {"x": 0, "y": 0, "w": 10, "h": 20}},
        {"filename": "Walk%02", "frame": {"x": 10, "y": 0, "w": 10, "h": 20}},
        {"filename": "Idle%01", "frame": {"x": 20, "y": 0, "w": 10, "h": 20}},
        {"filename": "plain", "frame": {"x": 0, "y": 20, "w": 10, "h": 20}},
        {"filename": "Walk%03", "frame": {"x": 30, "y": 20, "w": 10, "h": 20}}],
        "meta": {"size": {"w": 40, "h": 40}}})");
    SpriteSheetRegistry registry;
    ASSERT_TRUE(registry.loadSheet(9, "sheet.json"));
    const Animation* walk = registry.find("Walk");
    const Animation* idle = registry.find("Idle");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(idle, nullptr);
    // A name without "%" belongs to the animation before it.
    EXPECT_EQ(walk->frameCount, 3);
    // "plain" follows Idle%01 and so joins Idle, while Walk%03 still finds its way back to Walk,
    // although Idle came in between.
    EXPECT_EQ(idle->frameCount, 2);
    EXPECT_EQ(walk->texture, 9u);
    const AnimationFrame& third = walk->frames[2];
    // The frame starts at x 30, y 20 on a 40 x 40 sheet: 30 / 40 = 0.75 and 20 / 40 = 0.5. Its far
    // corner is (30 + 10) / 40 = 1 and (20 + 20) / 40 = 1.
    EXPECT_FLOAT_EQ(third.corners[0].u, 0.75f);  // top-left
    EXPECT_FLOAT_EQ(third.corners[0].v, 0.5f);
    EXPECT_FLOAT_EQ(third.corners[2].u, 1.0f);  // bottom-right
    EXPECT_FLOAT_EQ(third.corners[2].v, 1.0f);
    EXPECT_FLOAT_EQ(third.corners[3].u, 0.75f);  // bottom-left
    EXPECT_FLOAT_EQ(third.corners[1].v, 0.5f);   // top-right

    registry.addWholeTexture(4, "Walk");  // an existing entry stays as it is
    EXPECT_EQ(registry.find("Walk")->frameCount, 3);
    registry.addWholeTexture(4, "Bench");
    EXPECT_EQ(registry.find("Bench")->frameCount, 1);
    EXPECT_FLOAT_EQ(registry.find("Bench")->frames[0].corners[2].u, 1.0f);
}

TEST(SpriteSheetTest, BrokenOrMissingSheetsAddNothing) {
    ScratchFolder folder;
    folder.write("broken.json", "{\"frames\": [");
    SpriteSheetRegistry registry;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(registry.loadSheet(1, "broken.json"));
    EXPECT_FALSE(registry.loadSheet(1, "missing.json"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Failed to parse configuration\nbroken.json:\n* Line 1"), std::string::npos) << out;
    EXPECT_NE(out.find("missing.json"), std::string::npos);
    EXPECT_TRUE(registry.animations().empty());
    // A sheet of size 0 divides by nothing.
    folder.write("zero.json", R"({"frames": [{"filename": "Z%01", "frame": {"x": 1, "y": 1, "w": 1, "h": 1}}]})");
    ASSERT_TRUE(registry.loadSheet(1, "zero.json"));
    // With no "meta" the corner stays in pixels, as if divided by 1: 1 + 1 = 2.
    EXPECT_FLOAT_EQ(registry.find("Z")->frames[0].corners[2].u, 2.0f);
    // Nor does a negative size; and a frame whose corners
    // come out beyond any number keeps its place, showing the whole sheet.
    folder.write("odd.json", R"({"frames": [{"filename": "Q%01", "frame": {"x": 2, "y": 0, "w": 2, "h": 1}},
        {"filename": "Q%02", "frame": {"x": 3e38, "y": 0, "w": 3e38, "h": 1}}],
        "meta": {"size": {"w": -4, "h": -0.5}}})");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(registry.loadSheet(1, "odd.json"));
    const std::string odd = testing::internal::GetCapturedStdout();
    const Animation* q = registry.find("Q");
    ASSERT_NE(q, nullptr);
    // The bad frame still counts, so the frames of an animation keep their positions.
    ASSERT_EQ(q->frameCount, 2);
    // 2 + 2 = 4 undivided; dividing by the width of -4 would give -1.
    EXPECT_FLOAT_EQ(q->frames[0].corners[2].u, 4.0f);
    EXPECT_FLOAT_EQ(q->frames[0].corners[2].v, 1.0f);
    // 3e38 + 3e38 is more than a float can hold, so the second frame falls back to the corners of
    // the whole texture.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q->frames[1].corners[i].u, wholeTextureFrame().corners[i].u);
        EXPECT_EQ(q->frames[1].corners[i].v, wholeTextureFrame().corners[i].v);
    }
    EXPECT_NE(odd.find("odd.json: frame \"Q%02\" lies outside any picture"), std::string::npos) << odd;
    // Frames before the first name make the animation "", on this sheet's texture.
    folder.write("nameless.json", R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 1, "h": 1}}]})");
    // An empty registry, so the animation "" can only come from this sheet.
    SpriteSheetRegistry fresh;
    ASSERT_TRUE(fresh.loadSheet(5, "nameless.json"));
    ASSERT_NE(fresh.find(""), nullptr);
    EXPECT_EQ(fresh.find("")->texture, 5u);
    EXPECT_EQ(fresh.find("")->frameCount, 1);
}

// The next index may lie one step outside the frames, and the following call brings it back.
// Forward with 4 frames, 3 shows frame 3 and gives 4, which then shows frame 0 and gives 1.
// Backward, 0 shows frame 0 and gives -1, which then shows frame 3 and gives 2. An index far past
// the end, such as 9, also starts again at 0.
TEST(SpriteSheetTest, FrameSelectionForwardBackward) {
    struct Case {
        int index, count;
        bool reverse;
        int frame, next;
    };
    const Case cases[] = {
        {0, 4, false, 0, 1}, {3, 4, false, 3, 4}, {4, 4, false, 0, 1}, {9, 4, false, 0, 1},
        {0, 4, true, 0, -1}, {-1, 4, true, 3, 2}, {2, 4, true, 2, 1},
    };
    for (const Case& c : cases) {
        FrameChoice f = selectFrame(c.index, c.count, c.reverse);
        EXPECT_EQ(f.frame, c.frame) << c.index << (c.reverse ? " back" : " forward");
        EXPECT_EQ(f.nextIndex, c.next) << c.index << (c.reverse ? " back" : " forward");
    }
}
