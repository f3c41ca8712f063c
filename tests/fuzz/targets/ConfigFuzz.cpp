// The start-up configuration, as the engine reads it from disk.
#include "app/Engine.h"
#include "fuzz/FuzzTarget.h"
#include "support/ScratchFolder.h"

FUZZ_TARGET(Config) {
    ScratchFolder folder;
    EngineConfig c = readEngineConfig(folder.write("Config.json", fuzzBytes(data, size)));
    // Whatever the bytes, the result is a usable configuration.
    if (c.defaultState.size() > size + 16 || c.defaultLevel.size() > size) __builtin_trap();
    return 0;
}
