/*
 * Converts between Image, whose rows run top first, and uncompressed 32-bit TGA files in either
 * row order. writeTga checks the size, encodes and replaces the file; readTga accepts that same
 * layout and turns the rows back to top first. Both report failure through `error`, and readTga
 * leaves the image alone when it refuses a file.
 */
#include "bake/Tga.h"

#include <algorithm>

#include "core/Files.h"

namespace bake {

std::vector<uint8_t> encodeTga(const Image& image, RowOrder order) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first: a width of 300 becomes 44, 1. Only 16 bits fit, which is
    // why writeTga checks the range before encoding.
    out[12] = uint8_t(image.width & 0xFF);
    out[13] = uint8_t((image.width >> 8) & 0xFF);
    out[14] = uint8_t(image.height & 0xFF);
    out[15] = uint8_t((image.height >> 8) & 0xFF);
    out[16] = 32;
    // Eight alpha bits; bit 5 tells other tools the picture starts at the top.
    out[17] = uint8_t(8 | (order == RowOrder::TopFirst ? 0x20 : 0));
    const size_t rowBytes = size_t(image.width) * 4;
    out.reserve(18 + rowBytes * size_t(image.height));
    for (int r = 0; r < image.height; ++r) {
        // For a picture 4 rows high stored bottom first, file row 0 is image row 3.
        const int y = order == RowOrder::TopFirst ? r : image.height - 1 - r;
        const uint8_t* row = image.pixel(0, y);
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

bool writeTga(const std::string& path, const Image& image, RowOrder order, std::string& error) {
    if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF) {
        error = path + ": picture size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " does not fit a TGA";
        return false;
    }
    const std::vector<uint8_t> bytes = encodeTga(image, order);
    if (files::replaceFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error)) return true;
    error = path + ": " + error;
    return false;
}

bool readTga(const std::string& path, Image& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!files::readWhole(path, bytes)) {
        error = path + ": cannot be read";
        return false;
    }
    // The length test comes first so that the header bytes can be indexed. The pixels are later
    // read straight after byte 18, which holds only with no identification field and no colour
    // map.
    if (bytes.size() < 18 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 2 || bytes[16] != 32) {
        error = path + ": not an uncompressed 32-bit TGA without identification field or colour map";
        return false;
    }
    const int w = bytes[12] | (bytes[13] << 8);
    const int h = bytes[14] | (bytes[15] << 8);
    const size_t need = 18 + size_t(w) * size_t(h) * 4;
    // Bytes after the pixels are allowed, since some tools append a footer.
    if (bytes.size() < need) {
        error = path + ": shorter than its header says";
        return false;
    }
    const bool topFirst = (bytes[17] & 0x20) != 0;
    image = Image(w, h);
    const size_t rowBytes = size_t(w) * 4;
    for (int r = 0; r < h; ++r) {
        const int y = topFirst ? r : h - 1 - r;
        std::copy_n(bytes.begin() + std::ptrdiff_t(18 + rowBytes * size_t(r)), rowBytes, image.pixel(0, y));
    }
    return true;
}

}  // namespace bake
