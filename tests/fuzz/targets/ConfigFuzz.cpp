// The start-up configuration, as the engine reads it from disk.
#include "app/Engine.h"
#include "fuzz/FuzzTarget.h"
#include "support/ScratchFolder.h"

FUZZ_TARGET(Config) {
    ScratchFolder folder;
    EngineConfig c = readEngineConfig(folder.write("Config.json", fuzzBytes(data, size)));
    // Whatever the bytes, the result is a usable configuration: a window
    // some screen has, and texts that are the defaults or came from the file.
    const EngineConfig defaults;
    if (c.defaultState.size() > size + 16) __builtin_trap();
    if (c.defaultLevel != defaults.defaultLevel && c.defaultLevel.size() > size) __builtin_trap();
    if (c.screenWidth < EngineConfig::kMinWindowWidth || c.screenWidth > EngineConfig::kMaxWindowSide ||
        c.screenHeight < EngineConfig::kMinWindowHeight || c.screenHeight > EngineConfig::kMaxWindowSide)
        __builtin_trap();
    return 0;
}
