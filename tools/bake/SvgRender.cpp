/*
 * Turns SVG files into straight-alpha images through librsvg and cairo. SvgSource::load checks the
 * part files a source refers to, parses the source and keeps the handle that frameCount,
 * strayFrameId and render hand to librsvg, so load has to succeed before those are called. A part
 * that cannot be used is reported at load, and a picture with no visible pixel is reported at
 * render, so neither ends up as a blank image. Failures return false with a message in `error`.
 */
#include "bake/SvgRender.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "core/Files.h"

namespace bake {

// Adds the font to this process's current fontconfig configuration, so nothing is installed on the
// machine. Call it before rendering pictures that hold text.
bool useFontForPictures(const std::string& fontFile, std::string& error) {
    FcConfig* config = FcConfigGetCurrent();
    if (!config || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(fontFile.c_str()))) {
        error = fontFile + ": the picture font cannot be loaded";
        return false;
    }
    return true;
}

SvgSource::~SvgSource() {
    // The handle is null until a load succeeds, and then there is nothing to release.
    if (handle_) g_object_unref(static_cast<RsvgHandle*>(handle_));
}

namespace {

// Shared parts live in files of their own and are <use>d by reference. The
// renderer loads such a file only from the source's own folder or below,
// and a reference it cannot follow simply draws nothing, so each one is
// checked here and a broken one stops the bake by name.
bool checkReferences(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!files::readWhole(path, bytes)) {
        error = path + ": cannot be read";
        return false;
    }
    // The regex iterator walks this string in place, so it has to outlive the loop.
    const std::string text(bytes.begin(), bytes.end());
    // Also matches the tail of xlink:href. In href="parts/wheel.svg#spoke" group 1 is
    // "parts/wheel.svg" and group 2 is "spoke"; a plain "#spoke" has no file before the # and is
    // passed over.
    static const std::regex reference(R"(href\s*=\s*["']([^"'#]+)#([^"']+)["'])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), reference); it != std::sregex_iterator(); ++it) {
        const std::string file = (*it)[1], id = (*it)[2];
        const std::filesystem::path target = std::filesystem::path(path).parent_path() / file;
        if (file.find("..") != std::string::npos || std::filesystem::path(file).is_absolute()) {
            error = path + ": \"" + file + "\" lies outside the source's folder, where parts cannot be loaded from";
            return false;
        }
        std::vector<uint8_t> partBytes;
        if (!std::filesystem::exists(target) || !files::readWhole(target.string(), partBytes)) {
            error = path + ": uses \"" + file + "#" + id + "\" but " + target.string() + " is missing";
            return false;
        }
        // A part file that does not parse would draw nothing, silently.
        GError* gerror = nullptr;
        // Parsed only as a test: the handle is dropped at once, and librsvg loads the part itself
        // when it follows the reference.
        RsvgHandle* partHandle = rsvg_handle_new_from_file(target.string().c_str(), &gerror);
        if (!partHandle) {
            error = target.string() + " (a part of " + path + "): " + (gerror ? gerror->message : "not SVG");
            if (gerror) g_error_free(gerror);
            return false;
        }
        g_object_unref(partHandle);
        const std::string part(partBytes.begin(), partBytes.end());
        static const std::regex inner(R"(href\s*=\s*["']#)");
        if (std::regex_search(part, inner)) {
            error = target.string() + " (a part of " + path +
                    "): a part file cannot <use> its own parts; the renderer would leave them out";
            return false;
        }
        // A text search, not an XML lookup: the id attribute has to be written without blanks
        // around its equals sign, in either kind of quotes.
        if (part.find("id=\"" + id + "\"") == std::string::npos && part.find("id='" + id + "'") == std::string::npos) {
            error = path + ": uses \"" + file + "#" + id + "\" but " + target.string() + " has no id \"" + id + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool SvgSource::load(const std::string& path, std::string& error) {
    path_ = path;
    if (!checkReferences(path, error)) return false;
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerror);
    if (!handle) {
        error = path + ": " + (gerror ? gerror->message : "cannot be read as SVG");
        if (gerror) g_error_free(gerror);
        return false;
    }
    // Stored only after a successful parse, and owned from here on by this object, whose
    // destructor releases it.
    handle_ = handle;
    return true;
}

// Probes frame1, frame2 and so on. With frame1, frame2 and frame4 in the file the answer is 2, and
// strayFrameId(2) then returns "frame4".
int SvgSource::frameCount() const {
    auto* handle = static_cast<RsvgHandle*>(handle_);
    int n = 0;
    while (rsvg_handle_has_sub(handle, ("#frame" + std::to_string(n + 1)).c_str())) ++n;
    return n;
}

std::string SvgSource::strayFrameId(int count) const {
    auto* handle = static_cast<RsvgHandle*>(handle_);
    // Frame count + 1 is the one that ended the count, so the search begins one later. It covers
    // 63 ids: for a count of 2, frame4 to frame66.
    for (int k = count + 2; k <= count + 64; ++k) {
        const std::string id = "frame" + std::to_string(k);
        if (rsvg_handle_has_sub(handle, ("#" + id).c_str())) return id;
    }
    return "";
}

bool SvgSource::render(int frame, int width, int height, Image& out, std::string& error) const {
    auto* handle = static_cast<RsvgHandle*>(handle_);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = path_ + ": cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " surface";
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    GError* gerror = nullptr;
    // render_layer draws the group where it sits in the whole document, so the frames of one file
    // stay aligned with each other.
    const bool ok =
        frame > 0 ? rsvg_handle_render_layer(handle, cr, ("#frame" + std::to_string(frame)).c_str(), &viewport, &gerror)
                  : rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    if (!ok) {
        error = path_ + ": " + (gerror ? gerror->message : "cannot be rendered");
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return false;
    }
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(surface);
    out = Image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Cairo may pad its rows, so the step from row to row is the stride and not width * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            // Cairo keeps premultiplied native-endian ARGB; the game wants
            // straight alpha in blue, green, red, alpha byte order.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint8_t* dst = out.pixel(x, y);
            dst[3] = uint8_t(a);
            // Nothing can be recovered from a fully clear pixel, and the divisions below need a
            // non-zero alpha.
            if (a == 0) {
                dst[0] = dst[1] = dst[2] = 0;
                continue;
            }
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Undoes the premultiplication; adding a / 2 rounds to nearest. With a = 128 and a
            // stored 64 this is (16320 + 64) / 128 = 128. The cap keeps a colour slightly above
            // its alpha from wrapping round in the byte.
            dst[0] = uint8_t(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
            dst[1] = uint8_t(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
            dst[2] = uint8_t(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
        }
    }
    cairo_surface_destroy(surface);
    bool drawn = false;
    // Looks at the alpha bytes alone, and one non-zero value is enough. By this point `out` has
    // been overwritten, even when the call goes on to fail.
    for (size_t i = 3; i < out.bgra.size() && !drawn; i += 4) drawn = out.bgra[i] != 0;
    if (!drawn) {
        error = path_ + ": " + (frame > 0 ? "frame" + std::to_string(frame) : std::string("the picture")) +
                " draws nothing; a part it uses may not have loaded";
        return false;
    }
    return true;
}

}  // namespace bake
