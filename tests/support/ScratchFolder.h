#pragma once
// The one place where a test, a fuzz target or a tool test writes files: a
// game folder of its own, ".../tunnelrush-<pid>-XXXXXX/game" under the
// system's temporary folder ($TMPDIR), removed with everything in it when the
// object goes (and, should the process die without unwinding, by the next
// scratch folder made after it). The game writes a few logs one folder up
// from its own ("../Log"), and those land inside the scratch folder too. By
// default the folder is the working directory while it lives, because the
// game reads and writes every file relative to its folder; the previous
// working directory comes back afterwards.
//
// Needs no test framework, so the fuzz executables use it as the suites do.

#include <filesystem>
#include <string>
#include <string_view>

class ScratchFolder {
public:
    enum Contents { Empty, BuiltData };  // BuiltData: the game's committed data/ copied in as Data/
    enum Working { Enter, StayOut };     // Enter: the working directory while it lives

    // Empty, or holding a copy of `fixture` (a folder under tests/data).
    explicit ScratchFolder(const std::string& fixture = "");
    explicit ScratchFolder(Contents contents, Working working = Enter);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The game folder.
    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to `relative` inside the folder, making its folders;
    // returns the file's path.
    std::string write(const std::string& relative, std::string_view bytes) const;
    // Makes a folder (and those above it) inside the folder.
    void makeFolder(const std::string& relative) const;
    // Copies a file or a folder (with everything in it) to `relative`,
    // overwriting what is there.
    void copyIn(const std::filesystem::path& from, const std::string& relative) const;

private:
    std::filesystem::path root_, path_, previous_;
};
