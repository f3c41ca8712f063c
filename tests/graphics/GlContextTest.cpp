#include <gtest/gtest.h>

#include <cstring>

#include "graphics/GlContext.h"
#include "platform/Platform.h"
#include "support/GlWindow.h"

TEST(GlContextTest, ViewportKeepsSixteenByNineCentred) {
    struct Case {
        int w, h;
        GlContext::Viewport expected;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},   {1280, 1024, {0, 152, 1280, 720, 152}},  // bars top and bottom
        {2560, 1080, {320, 0, 1920, 1080}},                                          // too wide: bars left and right
        {1280, 720, {0, 0, 1280, 720}},     {1024, 768, {0, 96, 1024, 576, 96}},
        // An odd remainder: the two bars differ by a row, and the mouse,
        // counting from the top, finds the picture where OpenGL put it.
        {1280, 721, {0, 0, 1280, 720, 1}},  {1001, 1100, {0, 269, 1001, 563, 268}},
    };
    for (const Case& c : cases) {
        GlContext::Viewport v = GlContext::fitFor(c.w, c.h);
        EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.expected.height) << c.w << "x" << c.h;
        EXPECT_EQ(v.top, c.expected.top) << c.w << "x" << c.h;
    }
}

TEST(GlContextTest, ProjectionHoldsItsExactConstants) {
    GlContext context;
    context.buildProjection();
    std::array<float, 16> m = context.projectionMatrix();
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    EXPECT_EQ(bits(m[10]), 0x3F800347u);
    EXPECT_EQ(bits(m[14]), 0xBDCCD20Bu);
    EXPECT_FLOAT_EQ(m[11], 1.0f);
    EXPECT_NEAR(m[5], 2.4142137f, 1e-6);  // 1 / tan(pi/8)
    EXPECT_NEAR(m[0], 2.4142137f / 1.7777778f, 1e-6);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) EXPECT_EQ(m[i], 0.0f) << i;
}

namespace {
// The platform's lookup, but for one entry point the driver "lacks".
void* lookupLackingBindBuffer(const char* name) {
    return std::strcmp(name, "glBindBuffer") == 0 ? nullptr : platform::glProcAddress(name);
}
}  // namespace

// A context that fails on the way is not left on the window to be drawn with.
TEST(GlContextTest, AContextMissingAnEntryPointIsLetGo) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    testing::internal::CaptureStdout();
    GlContext failing;
    EXPECT_FALSE(failing.initialise(gl.window, GlWindow::kWidth, GlWindow::kHeight, &lookupLackingBindBuffer));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("OpenGL entry point missing: glBindBuffer"),
              std::string::npos);
    EXPECT_FALSE(gl.window.hasContext()) << "the failed context is gone";
    EXPECT_EQ(failing.window(), nullptr);
    // A sound one can be made again on the same window.
    EXPECT_TRUE(gl.context.initialise(gl.window, GlWindow::kWidth, GlWindow::kHeight));
    EXPECT_TRUE(gl.window.hasContext());
}
