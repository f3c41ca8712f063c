#pragma once
// The one text hash of the game: 64-bit FNV-1a, small, fixed and the same on
// every machine, so digests written on one run compare with another's. Not
// for anything a person could forge to their gain.

#include <cstdint>
#include <string_view>

namespace hash {
constexpr uint64_t kFnvStart = 0xcbf29ce484222325ull;

// `text` folded into `hash`; start from kFnvStart.
constexpr uint64_t fnv1a(std::string_view text, uint64_t hash = kFnvStart) {
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}
}  // namespace hash
