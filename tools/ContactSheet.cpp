// Draws every baked picture on labelled PNG pages, so the whole game's art
// can be looked at at once: each sheet animation as a row of its frames in
// order, each whole background as a reduced picture.
//
//   contact_sheet <Assets folder> <label font .ttf> <output folder>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bake/Names.h"
#include "bake/SvgRender.h"
#include "bake/Tga.h"
#include "core/Files.h"
#include "core/JsonRead.h"

namespace {

constexpr int kPageW = 1800, kPageH = 1300, kMargin = 30, kLabelH = 26, kGap = 24;
constexpr int kMaxFrameH = 180, kBackgroundW = 560;

// One block on a page: a label line with its pictures side by side below it. A scale of 1.0 means
// none has been chosen yet, so the sizing pass in main may still set it. The pointers are plain
// cairo references: the drawing loop destroys them and then clears the list.
struct Item {
    std::string label;
    std::vector<cairo_surface_t*> pictures;  // owned
    double scale = 1.0;
    int width = 0, height = 0;  // of the block, label included
};

int fail(const std::string& message) {
    std::fprintf(stderr, "contact_sheet: %s\n", message.c_str());
    return 1;
}

// A cairo surface (premultiplied) from a part of a baked picture.
cairo_surface_t* toSurface(const bake::Image& image, int x0, int y0, int w, int h) {
    // The caller must have checked that the rectangle lies inside the image, and must destroy the
    // returned surface.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo may pad its rows, so each row is found through the stride and not as w * 4.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = image.pixel(x0 + x, y0 + y);
            const uint32_t a = p[3];
            // ARGB32 wants colours already multiplied by alpha; the 127 rounds to nearest. With c
            // = 200 and a = 128 this is 25727 / 255 = 100. The picture holds blue first, so p[2]
            // goes into the red bits.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | pm(p[2]) << 16 | pm(p[1]) << 8 | pm(p[0]);
        }
    }
    // Cairo must be told that the pixels were written behind its back, or it may draw from stale
    // state.
    cairo_surface_mark_dirty(s);
    return s;
}

// Lays a grey pattern under a picture so that its transparent parts can be seen. The clip cuts the
// last squares: a width of 20 starts squares at 0, 8 and 16, and the third ends at 20 instead of
// 24. The restore lifts the clip again for later drawing.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            const double v = (i + j) % 2 ? 0.86 : 0.95;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Encodes the whole PNG in memory first, so a failed encoding never reaches the file at path.
bool writePage(cairo_surface_t* page, const std::string& path, std::string& error) {
    std::string png;
    auto collect = [](void* into, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(into)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(page, collect, &png) != CAIRO_STATUS_SUCCESS) {
        error = path + ": cannot be encoded";
        return false;
    }
    if (files::replaceFile(path, png, &error)) return true;
    error = path + ": " + error;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: contact_sheet <Assets folder> <label font> <output folder>");
    const std::string assets = argv[1];
    const std::string outDir = argv[3];
    std::string error;
    if (!bake::useFontForPictures(argv[2], error)) return fail(error);
    std::filesystem::create_directories(outDir);

    std::vector<Item> items;
    // Sheet animations, in the order of each sheet's description: the
    // sprite sheet first, then every sheet of its own (a picture with a
    // description beside it).
    std::vector<std::string> sheets = {"Spritesheet"};
    // A directory is listed in no fixed order, so the names found here are sorted below, past the
    // first, to give the same pages on each run. Backgrounds have no .json beside them and are
    // passed over.
    for (const auto& entry : std::filesystem::directory_iterator(assets)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".tga" && stem != "Spritesheet" &&
            std::filesystem::exists(assets + "/" + stem + ".json"))
            sheets.push_back(stem);
    }
    std::sort(sheets.begin() + 1, sheets.end());
    for (const std::string& name : sheets) {
        bake::Image sheet;
        Json::Value description;
        const std::string base = assets + "/" + name;
        if (!bake::readTga(base + ".tga", sheet, error)) return fail(error);
        if (!json::parseFile(base + ".json", description)) return fail(base + ".json: not valid JSON");
        std::string current;
        bool named = false;
        for (const Json::Value& f : json::member(description, "frames")) {
            std::string filename;
            json::readString(f, "filename", filename);
            const auto cut = filename.find('%');
            // Frames are grouped by the part before the %: "Button%01" and "Button%02" share a
            // row, and a change of that part opens a new one. Only neighbours are compared, so the
            // description's order matters. A name without % joins the row already open.
            if (cut != std::string::npos && (!named || filename.substr(0, cut) != current)) {
                current = filename.substr(0, cut);
                named = true;
                items.push_back(Item{current, {}, 1.0, 0, 0});
            }
            if (!named) return fail(base + ".json: the first frame names no animation");
            const Json::Value& r = json::member(f, "frame");
            int32_t x = 0, y = 0, w = 0, h = 0;
            json::readInt32(r, "x", x), json::readInt32(r, "y", y), json::readInt32(r, "w", w),
                json::readInt32(r, "h", h);
            // A number that could not be read stays 0, so a missing width or height is refused
            // here too. toSurface relies on this check.
            if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sheet.width || y + h > sheet.height)
                return fail(base + ".json: frame " + filename + " lies outside the sheet");
            items.back().pictures.push_back(toSurface(sheet, x, y, w, h));
        }
    }
    // Whole backgrounds.
    for (auto name : bake::kBackgroundNames) {
        const std::string path = assets + "/" + std::string(name) + ".tga";
        // A background that was not baked is left out without an error.
        if (!std::filesystem::exists(path)) continue;
        bake::Image image;
        if (!bake::readTga(path, image, error)) return fail(error);
        items.push_back(Item{std::string(name) + "  (whole texture " + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + ")",
                             {toSurface(image, 0, 0, image.width, image.height)},
                             double(kBackgroundW) / image.width,
                             0,
                             0});
    }

    // Sizes every block before anything is placed. Each item has at least one picture here, so
    // size() - 1 cannot wrap round.
    for (Item& item : items) {
        int maxH = 0, sumW = 0;
        for (auto* s : item.pictures) {
            maxH = std::max(maxH, cairo_image_surface_get_height(s));
            sumW += cairo_image_surface_get_width(s);
        }
        // Frames 360 high get the scale 0.5; a background normally brings its own scale, 560 over
        // its width.
        if (item.scale == 1.0 && maxH > kMaxFrameH) item.scale = double(kMaxFrameH) / maxH;
        // Small pictures (the cursor, people) are shown twice their size.
        if (item.scale == 1.0 && maxH * 2 <= kMaxFrameH) item.scale = 2.0;
        const int usable = kPageW - 2 * kMargin;
        const int gaps = 8 * int(item.pictures.size() - 1);
        // The gaps are not scaled, so they come off the usable 1740 first: 32 frames of 100 have
        // 248 of gaps and get 1492 / 3200, about 0.47.
        if (sumW * item.scale + gaps > usable) item.scale = double(usable - gaps) / sumW;
        if (item.pictures.size() > 1 || item.label.find("whole") == std::string::npos)
            item.label +=
                "  (" + std::to_string(item.pictures.size()) + " frame" + (item.pictures.size() > 1 ? "s" : "") + ")";
        item.width = std::max(int(sumW * item.scale) + gaps, 220);
        item.height = int(maxH * item.scale) + kLabelH;
    }

    // Flow the blocks left to right, top to bottom, page after page.
    int pageNumber = 0, x = kMargin, y = kMargin, rowH = 0;
    cairo_surface_t* page = nullptr;
    cairo_t* cr = nullptr;
    // Writes the open page and sets page to null, which tells the loop to start another. With no
    // page open it succeeds, so an empty item list is no error.
    auto finishPage = [&]() -> bool {
        if (!page) return true;
        cairo_destroy(cr);
        char name[32];
        std::snprintf(name, sizeof name, "/page%02d.png", pageNumber);
        const bool ok = writePage(page, outDir + name, error);
        cairo_surface_destroy(page);
        page = nullptr;
        return ok;
    };
    for (Item& item : items) {
        // Three blocks 560 wide start at 30, 614 and 1198 and end at 1758, within 1770; a fourth
        // would start at 1782 and so opens a new row.
        if (x + item.width > kPageW - kMargin) x = kMargin, y += rowH + kGap, rowH = 0;
        // This test comes after the row break, since the break may have moved y down.
        if (page && y + item.height > kPageH - kMargin) {
            if (!finishPage()) return fail(error);
        }
        if (!page) {
            ++pageNumber;
            page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageW, kPageH);
            cr = cairo_create(page);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            x = kMargin, y = kMargin, rowH = 0;
        }
        cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 15);
        cairo_set_source_rgb(cr, 0x23 / 255.0, 0x26 / 255.0, 0x2F / 255.0);
        cairo_move_to(cr, x, y + 17);
        cairo_show_text(cr, item.label.c_str());
        double px = x;
        for (auto* s : item.pictures) {
            const double w = cairo_image_surface_get_width(s) * item.scale;
            const double h = cairo_image_surface_get_height(s) * item.scale;
            checkerboard(cr, px, y + kLabelH, w, h);
            // Without the save and restore, the shift and scale of each picture would add up in
            // the next.
            cairo_save(cr);
            cairo_translate(cr, px, y + kLabelH);
            cairo_scale(cr, item.scale, item.scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            // The 8 matches the gap counted in the block's width.
            px += w + 8;
            cairo_surface_destroy(s);
        }
        item.pictures.clear();
        x += item.width + kGap;
        rowH = std::max(rowH, item.height);
    }
    // The loop writes a page only when a block no longer fits, so the last one is still open here.
    if (!finishPage()) return fail(error);
    std::printf("contact_sheet: %d page(s) in %s\n", pageNumber, outDir.c_str());
    return 0;
}
