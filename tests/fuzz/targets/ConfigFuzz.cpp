// The start-up configuration, as the engine reads it from disk.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/Engine.h"
#include "fuzz/FuzzTarget.h"

FUZZ_TARGET(Config) {
    static const std::string path = "/tmp/tunnelrush-fuzz-config-" + std::to_string(::getpid()) + ".json";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    EngineConfig c = readEngineConfig(path);
    // Whatever the bytes, the result is a usable configuration.
    if (c.defaultState.size() > size + 16 || c.defaultLevel.size() > size) __builtin_trap();
    return 0;
}
