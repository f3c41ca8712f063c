#include "bake/SvgRender.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>

namespace bake {

bool useFontForPictures(const std::string& fontFile, std::string& error) {
    FcConfig* config = FcConfigGetCurrent();
    if (!config || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(fontFile.c_str()))) {
        error = fontFile + ": the picture font cannot be loaded";
        return false;
    }
    return true;
}

SvgSource::~SvgSource() {
    if (handle_) g_object_unref(static_cast<RsvgHandle*>(handle_));
}

bool SvgSource::load(const std::string& path, std::string& error) {
    path_ = path;
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerror);
    if (!handle) {
        error = path + ": " + (gerror ? gerror->message : "cannot be read as SVG");
        if (gerror) g_error_free(gerror);
        return false;
    }
    handle_ = handle;
    return true;
}

int SvgSource::frameCount() const {
    auto* handle = static_cast<RsvgHandle*>(handle_);
    int n = 0;
    while (rsvg_handle_has_sub(handle, ("#frame" + std::to_string(n + 1)).c_str())) ++n;
    return n;
}

std::string SvgSource::strayFrameId(int count) const {
    auto* handle = static_cast<RsvgHandle*>(handle_);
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
    cairo_surface_flush(surface);
    out = Image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            // Cairo keeps premultiplied native-endian ARGB; the game wants
            // straight alpha in blue, green, red, alpha byte order.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint8_t* dst = out.pixel(x, y);
            dst[3] = uint8_t(a);
            if (a == 0) {
                dst[0] = dst[1] = dst[2] = 0;
                continue;
            }
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            dst[0] = uint8_t(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
            dst[1] = uint8_t(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
            dst[2] = uint8_t(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace bake
