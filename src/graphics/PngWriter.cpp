/*
 * Assembles the whole picture in memory as signature, header, compressed pixels and end chunk, and
 * only then hands the bytes over for writing, so a rejected size or a failed compression leaves
 * the target path untouched.
 */
#include "graphics/PngWriter.h"

#include <zlib.h>

#include <string_view>

#include "core/Files.h"

namespace {
// Most significant byte first, as PNG requires: 640 goes out as 00 00 02 80.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    // Taken after the length is written, because the CRC covers the four type bytes and the data
    // but not the length.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    put32(out, uint32_t(crc));
}
}  // namespace

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) return false;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<uint8_t> raw;
    // Each row gains one leading filter byte: a 2x2 picture takes 2 * (8 + 1) = 18 bytes.
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgba.begin() + std::ptrdiff_t(y * row), rgba.begin() + std::ptrdiff_t((y + 1) * row));
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
    // compress2 has lowered packedSize from the upper bound to the real length; untrimmed, IDAT
    // would end in padding.
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});

    return files::replaceFile(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}
