#pragma once
// The suites read a file whole through the game's own reader, so a test and
// the code under test never disagree about what a file holds.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Files.h"

// The whole file as bytes; empty when it cannot be read.
inline std::string readFileText(const std::filesystem::path& path) {
    std::string bytes;
    if (!files::readWhole(path.string(), bytes)) bytes.clear();
    return bytes;
}

inline std::vector<uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (!files::readWhole(path.string(), bytes)) bytes.clear();
    return bytes;
}
