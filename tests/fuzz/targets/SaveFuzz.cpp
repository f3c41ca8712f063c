// The saved game, as the main menu reads it to offer "Continue" and the
// game level checks it before it restores anything.
#include <filesystem>

#include "fuzz/FuzzTarget.h"
#include "game/save/SaveGame.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

FUZZ_TARGET(Save) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const std::string bytes(fuzzBytes(data, size));
    const std::string path = folder.write("save.json", bytes);
    const savegame::SaveFile save = savegame::readSave(path);
    if (save.state == savegame::SaveState::Ready) {
        std::string problem;
        if (!savegame::check(save.document, problem) && problem.empty()) __builtin_trap();
    }
    // Nothing the player had is lost: the file is where it was, or moved
    // aside whole.
    bool kept = readFileText(path) == bytes && fs::exists(path);
    for (const auto& entry : fs::directory_iterator(folder.path()))
        kept = kept || (entry.path().filename().string().rfind("save.json.broken", 0) == 0 &&
                        readFileText(entry.path()) == bytes);
    if (!kept) __builtin_trap();
    return 0;
}
