/*
 * Works out where pictures go on a shared sheet, and prepares and copies their pixels. The packing
 * runs the same shelf layout once per candidate width and compares the resulting areas; it deals
 * only in sizes and touches no image. The two pixel functions change the image they are given in
 * place and keep no state between calls.
 */
#include "bake/Packer.h"

#include <algorithm>
#include <numeric>

namespace bake {

namespace {

// Lays out all rectangles at one fixed width. Results keep the order of the input, whatever order
// they were placed in, and give the inner rectangle without its padding. On false, the list may be
// only partly filled.
bool packAtWidth(const std::vector<Rect>& sizes, int padding, int width, int maxSide, std::vector<Rect>& placed,
                 int& height) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Ties broken by position in the list, so the same sources pack the same way.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
        return sizes[a].w > sizes[b].w;
    });
    placed.assign(sizes.size(), Rect{});
    int shelfY = 0, shelfH = 0, cursorX = 0;
    for (size_t i : order) {
        const int cw = sizes[i].w + 2 * padding;
        const int ch = sizes[i].h + 2 * padding;
        if (cw > width) return false;
        // With width 256 and padding 2, three 100 x 50 rectangles take cells of 104 x 54. The
        // third would end at 312, so it opens a shelf at y 54 and is placed at (2, 56).
        if (cursorX + cw > width) {
            shelfY += shelfH;
            shelfH = 0;
            cursorX = 0;
        }
        placed[i] = Rect{cursorX + padding, shelfY + padding, sizes[i].w, sizes[i].h};
        cursorX += cw;
        shelfH = std::max(shelfH, ch);
        if (shelfY + shelfH > maxSide) return false;
    }
    height = shelfY + shelfH;
    // Whole blocks of four rows keep the smaller mipmap levels aligned.
    height = (height + 3) / 4 * 4;
    // Checked again because rounding up to four rows can pass a maxSide that is no multiple of
    // four.
    return height <= maxSide;
}

}  // namespace

bool packShelves(const std::vector<Rect>& sizes, int padding, int maxSide, std::vector<Rect>& placed, int& sheetWidth,
                 int& sheetHeight) {
    long long bestArea = -1;
    for (int width = 256; width <= maxSide; width *= 2) {
        std::vector<Rect> trial;
        int height = 0;
        if (!packAtWidth(sizes, padding, width, maxSide, trial, height)) continue;
        if (height > width) continue;  // a wider sheet will do better
        const long long area = (long long)width * height;
        // On equal areas the narrower sheet stays, since 512 x 128 does not beat 256 x 256.
        if (bestArea < 0 || area < bestArea) {
            bestArea = area;
            placed = trial;
            sheetWidth = width;
            // An empty list packs to height 0, so the sheet still gets four rows.
            sheetHeight = std::max(height, 4);
        }
    }
    if (bestArea < 0) {
        // Nothing square enough: accept any width that fits at all.
        for (int width = 256; width <= maxSide; width *= 2) {
            int height = 0;
            if (packAtWidth(sizes, padding, width, maxSide, placed, height)) {
                sheetWidth = width;
                sheetHeight = std::max(height, 4);
                return true;
            }
        }
        return false;
    }
    return true;
}

void bleedColourIntoTransparent(Image& image, int passes) {
    const int w = image.width, h = image.height;
    std::vector<uint8_t> known(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) known[size_t(y) * w + x] = image.pixel(x, y)[3] != 0;
    for (int pass = 0; pass < passes; ++pass) {
        // New colours wait here until the scan ends, so a pass reads only pixels known before it.
        // The colour thus grows by one pixel in every direction per pass, whatever the scan order.
        std::vector<std::pair<size_t, uint32_t>> found;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (known[size_t(y) * w + x]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[size_t(ny) * w + nx]) continue;
                        const uint8_t* p = image.pixel(nx, ny);
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                        ++n;
                    }
                }
                if (n == 0) continue;
                const uint32_t bgr = uint32_t(sum[0] / n) | uint32_t(sum[1] / n) << 8 | uint32_t(sum[2] / n) << 16;
                found.emplace_back(size_t(y) * w + x, bgr);
            }
        }
        if (found.empty()) break;
        for (auto [index, bgr] : found) {
            uint8_t* p = &image.bgra[index * 4];
            p[0] = uint8_t(bgr & 0xFF);
            p[1] = uint8_t((bgr >> 8) & 0xFF);
            p[2] = uint8_t((bgr >> 16) & 0xFF);
            known[index] = 1;
        }
    }
}

void blitWithExtendedEdges(const Image& frame, Image& sheet, int x, int y, int padding) {
    for (int sy = y - padding; sy < y + frame.height + padding; ++sy) {
        if (sy < 0 || sy >= sheet.height) continue;
        const int fy = std::clamp(sy - y, 0, frame.height - 1);
        for (int sx = x - padding; sx < x + frame.width + padding; ++sx) {
            if (sx < 0 || sx >= sheet.width) continue;
            // Clamping repeats the border pixel. With x 10, padding 2 and a frame 4 wide, columns
            // 8 to 15 read frame columns 0, 0, 0, 1, 2, 3, 3, 3.
            const int fx = std::clamp(sx - x, 0, frame.width - 1);
            std::copy_n(frame.pixel(fx, fy), 4, sheet.pixel(sx, sy));
        }
    }
}

}  // namespace bake
