/*
 * Walks a PNG's chunks, taking the size from IHDR and joining the IDAT data, then inflates it and
 * strips the filter byte from each row. Other kinds of PNG make it return false, and the image may
 * then be partly filled.
 */
#include "support/PngRead.h"

#include <zlib.h>

#include "support/Files.h"

namespace {
uint32_t bigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
}  // namespace

bool readPng(const std::string& path, Image& out) {
    const std::vector<uint8_t> file = readFileBytes(path);
    // The signature takes 8 bytes and the IHDR chunk 25: 12 of framing and 13 of data.
    if (file.size() < 8 + 25 || file[1] != 'P' || file[2] != 'N' || file[3] != 'G') return false;
    std::vector<unsigned char> packed;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian(&file[at]);
        if (at + 12 + length > file.size()) return false;
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const unsigned char* data = &file[at + 8];
        if (type == "IHDR") {
            out.width = int(bigEndian(data));
            out.height = int(bigEndian(data + 4));
            if (data[8] != 8 || data[9] != 6 || data[12] != 0) return false;
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, so they can only be inflated
            // together.
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + length;
    }
    // One filter byte, then four per pixel: a width of 2 gives 9.
    const std::size_t row = std::size_t(out.width) * 4 + 1;
    std::vector<unsigned char> raw(row * std::size_t(out.height));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size())
        return false;
    out.rgba.clear();
    for (int y = 0; y < out.height; ++y) {
        if (raw[std::size_t(y) * row] != 0) return false;
        out.rgba.insert(out.rgba.end(), raw.begin() + std::ptrdiff_t(std::size_t(y) * row + 1),
                        raw.begin() + std::ptrdiff_t(std::size_t(y + 1) * row));
    }
    return true;
}
