#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGBA pixels, top row first, as a PNG file. The file is
// written beside its target and renamed over it, so a reader never sees half
// a picture. False (with nothing left behind) when it cannot be written.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
