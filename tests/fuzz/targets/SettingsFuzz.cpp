// The player's settings file, as the game reads it at start.
#include "core/UserSettings.h"
#include "fuzz/FuzzTarget.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

FUZZ_TARGET(Settings) {
    ScratchFolder folder;
    const std::string path = folder.write("settings.json", fuzzBytes(data, size));
    SettingsFile file(path);
    UserSettings defaults;
    defaults.musicVolume = 0.25f;
    const UserSettings& read = file.load(defaults);
    // Whatever the bytes, both volumes are volumes, and reading wrote nothing.
    if (!(read.musicVolume >= 0.0f && read.musicVolume <= 1.0f)) __builtin_trap();
    if (!(read.effectVolume >= 0.0f && read.effectVolume <= 1.0f)) __builtin_trap();
    if (readFileText(path) != fuzzBytes(data, size)) __builtin_trap();
    return 0;
}
