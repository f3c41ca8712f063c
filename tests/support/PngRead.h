#pragma once
// Reads back the screenshots the game writes: 8-bit RGBA PNG, no interlace,
// rows without a filter (the only kind the game's writer makes).

#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    struct Pixel {
        int r, g, b, a;
    };
    Pixel at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

bool readPng(const std::string& path, Image& out);
