/*
 * Lays rectangles out on a texture sheet and prepares the pixels that go there. packShelves runs
 * packAtWidth once per candidate width and keeps the cheapest result. The positions it returns
 * already lie inside each rectangle's padding, so blitWithExtendedEdges, given the same padding,
 * fills exactly the cell reserved for a frame. bleedColourIntoTransparent changes one image in
 * place and shares no state with the packing.
 */
#include "bake/Packer.h"

#include <algorithm>
#include <numeric>

namespace bake {

namespace {

// Tries one fixed width. On failure `placed` may be partly filled, so the caller passes a scratch
// list.
bool packAtWidth(const std::vector<Rect>& sizes, int padding, int width, int maxSide, std::vector<Rect>& placed,
                 int& height) {
    // Sorting indices instead of the rectangles keeps placed[i] matched to sizes[i].
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Ties broken by position in the list, so the same sources pack the same way.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
        return sizes[a].w > sizes[b].w;
    });
    placed.assign(sizes.size(), Rect{});
    struct Shelf {
        int y = 0, h = 0, used = 0;
    };
    std::vector<Shelf> shelves;
    int bottom = 0;
    for (size_t i : order) {
        const int cw = sizes[i].w + 2 * padding;
        const int ch = sizes[i].h + 2 * padding;
        if (cw > width) return false;
        // The first shelf with room: a short frame fills the end of a row
        // of taller ones instead of opening a row of its own.
        Shelf* shelf = nullptr;
        // Heights only fall along `order`, so ch <= s.h holds for the shelves already open and the
        // free width decides.
        for (Shelf& s : shelves)
            if (s.used + cw <= width && ch <= s.h) {
                shelf = &s;
                break;
            }
        if (!shelf) {
            if (bottom + ch > maxSide) return false;
            shelves.push_back({bottom, ch, 0});
            bottom += ch;
            // Taken after push_back, which may move the shelves in memory.
            shelf = &shelves.back();
        }
        // With padding 2, a 10 x 6 frame on a new shelf at y 0 takes a 14 x 10 cell and lands at
        // (2, 2); the next cell on that shelf starts at x 14.
        placed[i] = Rect{shelf->used + padding, shelf->y + padding, sizes[i].w, sizes[i].h};
        shelf->used += cw;
    }
    // Whole blocks of four rows keep the smaller mipmap levels aligned.
    height = (bottom + 3) / 4 * 4;
    // Rounding up can pass the limit: with maxSide 30, a bottom of 29 becomes 32.
    return height <= maxSide;
}

}  // namespace

bool packShelves(const std::vector<Rect>& sizes, int padding, int maxSide, std::vector<Rect>& placed, int& sheetWidth,
                 int& sheetHeight) {
    // Every width in steps of 64 (the sheet's memory is its area, whatever
    // its proportions); the smallest area wins, the narrower on a tie.
    long long bestArea = -1;
    for (int width = 64; width <= maxSide; width += 64) {
        std::vector<Rect> trial;
        int height = 0;
        if (!packAtWidth(sizes, padding, width, maxSide, trial, height)) continue;
        // An empty list packs to height 0; this turns it into a 64 x 4 sheet.
        height = std::max(height, 4);
        const long long area = (long long)width * height;
        if (bestArea < 0 || area < bestArea) {
            bestArea = area;
            // The outputs are written only for a width that fits, so they stay untouched when the
            // result is false.
            placed = std::move(trial);
            sheetWidth = width;
            sheetHeight = height;
        }
    }
    return bestArea >= 0;
}

// Each pass grows the coloured area by one pixel, diagonals included, so `passes` is the reach in
// pixels.
void bleedColourIntoTransparent(Image& image, int passes) {
    const int w = image.width, h = image.height;
    std::vector<uint8_t> known(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) known[size_t(y) * w + x] = image.pixel(x, y)[3] != 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Held back until the scan ends, so pixels found in this pass do not feed each other and
        // the scan order leaves no trace.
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
                // The mean rounds down: blues of 10, 20 and 25 give 18.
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

// The frame needs at least one row and one column, because the clamps end at size - 1. Parts that
// fall outside the sheet are skipped.
void blitWithExtendedEdges(const Image& frame, Image& sheet, int x, int y, int padding) {
    for (int sy = y - padding; sy < y + frame.height + padding; ++sy) {
        if (sy < 0 || sy >= sheet.height) continue;
        // Ten rows at y 2 with padding 2 cover sheet rows 0 to 13: rows 0 and 1 repeat frame row
        // 0, rows 12 and 13 repeat row 9.
        const int fy = std::clamp(sy - y, 0, frame.height - 1);
        for (int sx = x - padding; sx < x + frame.width + padding; ++sx) {
            if (sx < 0 || sx >= sheet.width) continue;
            const int fx = std::clamp(sx - x, 0, frame.width - 1);
            std::copy_n(frame.pixel(fx, fy), 4, sheet.pixel(sx, sy));
        }
    }
}

}  // namespace bake
