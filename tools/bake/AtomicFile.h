#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bake {

// Writes `bytes` beside `path` and renames the result over it, so the game
// never meets a half-written asset. False (nothing left behind) on failure,
// with `error` saying why.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// The whole file, or false when it cannot be read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace bake
