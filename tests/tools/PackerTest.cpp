/*
 * Checks how pictures are laid out on a shared sheet and how the pixels around them are filled.
 * The packing test feeds lists of sizes to packShelves and tests the result by its geometry, not
 * by fixed positions, so another layout that keeps the rules still passes. The other two work on
 * tiny images whose every expected byte can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "bake/Packer.h"

namespace {

// Both rectangles are grown by pad, so neighbours need a gap of twice pad. With pad 4, one that
// ends at x = 46 lets the next start at 54; padded edges may touch.
bool overlap(const bake::Rect& a, const bake::Rect& b, int pad) {
    return a.x - pad < b.x + b.w + pad && b.x - pad < a.x + a.w + pad && a.y - pad < b.y + b.h + pad &&
           b.y - pad < a.y + a.h + pad;
}

}  // namespace

TEST(ShelfPacker, PadsKeepApartAndFitTheSheet) {
    struct Case {
        const char* what;
        std::vector<bake::Rect> sizes;
        bool fits;
    };
    // The refusals follow from the limit of 8192: 8190 + 2 * 4 is 8198, too wide, and squares of
    // 4008 with padding go two to a side, so a fifth has no room.
    const std::vector<Case> cases = {
        {"one", {{0, 0, 42, 42}}, true},
        {"mixed heights", {{0, 0, 39, 65}, {0, 0, 156, 117}, {0, 0, 780, 104}, {0, 0, 3, 1}, {0, 0, 39, 65}}, true},
        {"many equal", std::vector<bake::Rect>(300, bake::Rect{0, 0, 156, 117}), true},
        {"wider than any sheet", {{0, 0, 8190, 10}}, false},
        {"more than one sheet holds", std::vector<bake::Rect>(5, bake::Rect{0, 0, 4000, 4000}), false},
    };
    const int pad = 4, maxSide = 8192;
    for (const Case& c : cases) {
        std::vector<bake::Rect> placed;
        int w = 0, h = 0;
        ASSERT_EQ(bake::packShelves(c.sizes, pad, maxSide, placed, w, h), c.fits) << c.what;
        if (!c.fits) continue;
        EXPECT_LE(w, maxSide) << c.what;
        EXPECT_LE(h, maxSide) << c.what;
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].w, c.sizes[i].w) << c.what;
            EXPECT_EQ(placed[i].h, c.sizes[i].h) << c.what;
            EXPECT_GE(placed[i].x - pad, 0) << c.what;
            EXPECT_GE(placed[i].y - pad, 0) << c.what;
            EXPECT_LE(placed[i].x + placed[i].w + pad, w) << c.what;
            EXPECT_LE(placed[i].y + placed[i].h + pad, h) << c.what;
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(overlap(placed[i], placed[j], pad)) << c.what << ": " << i << " and " << j;
        }
    }
}

TEST(ShelfPacker, ExtendsEdgesIntoThePaddingOnly) {
    bake::Image frame(2, 2);
    const uint8_t colours[4][4] = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 0}, {10, 11, 12, 128}};
    for (int i = 0; i < 4; ++i) std::copy_n(colours[i], 4, frame.pixel(i % 2, i / 2));
    bake::Image sheet(8, 8);
    // 99 occurs in none of the frame's colours, so a pixel written outside the ring shows up.
    std::fill(sheet.bgra.begin(), sheet.bgra.end(), uint8_t(99));
    bake::blitWithExtendedEdges(frame, sheet, 3, 3, 2);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inRing = x >= 1 && x < 7 && y >= 1 && y < 7;
            const uint8_t* got = sheet.pixel(x, y);
            if (!inRing) {
                EXPECT_EQ(got[0], 99) << x << "," << y;
                continue;
            }
            // Clamping finds the nearest frame pixel: x = 1 and 2 repeat column 0, x = 5 and 6
            // column 1. Alpha is repeated as well.
            const int fx = std::clamp(x - 3, 0, 1), fy = std::clamp(y - 3, 0, 1);
            for (int c = 0; c < 4; ++c) EXPECT_EQ(got[c], colours[fy * 2 + fx][c]) << x << "," << y;
        }
}

TEST(ShelfPacker, TransparentPixelsTakeTheirNeighboursColour) {
    bake::Image image(3, 1);
    const uint8_t red[4] = {0, 0, 200, 255};
    std::copy_n(red, 4, image.pixel(0, 0));
    bake::bleedColourIntoTransparent(image, 1);
    EXPECT_EQ(image.pixel(1, 0)[2], 200);
    EXPECT_EQ(image.pixel(1, 0)[3], 0);  // still invisible
    EXPECT_EQ(image.pixel(2, 0)[2], 0);  // beyond one pass
    // The last pixel lies two steps from the red one, so four passes are more than enough.
    bake::bleedColourIntoTransparent(image, 4);
    EXPECT_EQ(image.pixel(2, 0)[2], 200);
    EXPECT_EQ(image.pixel(0, 0)[3], 255);
}
