#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bake {

// A picture in memory: straight (not premultiplied) alpha, bytes per pixel in
// the game's file order blue, green, red, alpha, rows top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;

    Image() = default;
    Image(int w, int h) : width(w), height(h), bgra(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* pixel(int x, int y) { return &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Row order in the file. The game's loader never flips: whole backgrounds are
// stored bottom row first (their sprites mirror them back), sheets top row first.
enum class RowOrder { BottomFirst, TopFirst };

// The bytes of an uncompressed 32-bit true-colour TGA: 18-byte header, no
// identification field, no colour map, then the pixels in `order`.
std::vector<uint8_t> encodeTga(const Image& image, RowOrder order);

// encodeTga written through a temporary file and a rename.
bool writeTga(const std::string& path, const Image& image, RowOrder order, std::string& error);

// Reads back what encodeTga writes (the header's origin bit says the row
// order), for the contact sheet. Any other kind of TGA is refused.
bool readTga(const std::string& path, Image& image, std::string& error);

}  // namespace bake
