#pragma once
// One fuzz target per loader. In the fuzzing build (clang, libFuzzer) each
// target file becomes its own executable; in the normal test build every
// target is registered by name so that CorpusReplayTest can run each
// committed corpus file through it: a finding, once fixed and added to the
// corpus, stays fixed.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

using FuzzEntry = int (*)(const uint8_t* data, std::size_t size);

inline std::map<std::string, FuzzEntry>& fuzzTargets() {
    static std::map<std::string, FuzzEntry> targets;
    return targets;
}

// An input as the bytes of a file to write.
inline std::string_view fuzzBytes(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

struct FuzzRegistrar {
    FuzzRegistrar(const char* name, FuzzEntry entry) { fuzzTargets()[name] = entry; }
};

#ifdef TUNNELRUSH_LIBFUZZER
#include "app/Tables.h"
// Each fuzz executable fills the name tables once, as the game's entry point does.
#define FUZZ_TARGET(name)                                \
    extern "C" int LLVMFuzzerInitialize(int*, char***) { \
        enterAllTables();                                \
        return 0;                                        \
    }                                                    \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
#else
#define FUZZ_TARGET(name)                                          \
    static int fuzz_##name(const uint8_t* data, std::size_t size); \
    static FuzzRegistrar fuzzRegistrar_##name(#name, fuzz_##name); \
    static int fuzz_##name(const uint8_t* data, std::size_t size)
#endif
