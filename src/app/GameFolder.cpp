/*
 * Tests candidate folders in turn for the game's configuration file and makes the first match the
 * process's working folder, which relative file names depend on.
 */
#include "app/GameFolder.h"

#include <filesystem>
#include <system_error>

#include "core/Files.h"
#include "core/UserFolders.h"

namespace fs = std::filesystem;

namespace {
bool holdsGame(const fs::path& folder) {
    std::error_code ignored;
    // With the error_code overload, a missing or unreadable path counts as false instead of
    // throwing.
    return fs::is_regular_file(folder / "Data" / "Engine" / "Config.json", ignored);
}
}  // namespace

bool enterGameFolder(std::string& problem) {
    std::error_code error;
    if (holdsGame(fs::current_path(error))) return true;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        problem = "no Data/ here, and the program cannot tell where it lies";
        return false;
    }
    const fs::path beside = program.parent_path();
    // A program at /usr/bin/game gives /usr/share/tunnelrush.
    const fs::path installed = beside.parent_path() / "share" / "tunnelrush";
    if (holdsGame(beside)) {
        fs::current_path(beside, error);
        if (error) problem = "cannot enter " + beside.string();
        return !error;
    }
    if (holdsGame(installed)) {
        fs::current_path(installed, error);
        if (error) {
            problem = "cannot enter " + installed.string();
            return false;
        }
        // Reached only after the folder is entered, so a failed entry leaves the write root as it
        // was.
        files::setWriteRoot(userfolders::state());
        return true;
    }
    problem =
        "no Data/Engine/Config.json in the working folder, in " + beside.string() + " or in " + installed.string();
    return false;
}
