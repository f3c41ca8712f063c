/*
 * Makes a uniquely named folder under the system's temporary folder, with the game folder inside
 * it, and takes both away again on destruction. Before making a new one it sweeps out folders
 * whose owning process no longer exists, recognised by the process id in their names.
 */
#include "support/ScratchFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {
constexpr const char* kPrefix = "tunnelrush-";

// "tunnelrush-<pid>-XXXXXX" of a process that is gone: what a test left when
// it died without unwinding (a death test's child, a crash, a kill).
bool leftByTheDead(const std::string& name) {
    const std::string prefix = kPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::size_t dash = name.find('-', prefix.size());
    // In "tunnelrush-123-Ab12Cd" the second dash is at 14 and the length is 21, which is 14 plus
    // the dash and six characters. An empty process id is refused.
    if (dash == std::string::npos || dash == prefix.size() || name.size() != dash + 7) return false;
    pid_t pid = 0;
    for (std::size_t i = prefix.size(); i < dash; ++i) {
        // The limit is tested before multiplying, so the largest result is 1000000009, which still
        // fits 32 bits.
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || pid > 100000000) return false;
        pid = pid * 10 + (name[i] - '0');
    }
    for (std::size_t i = dash + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    // Signal 0 delivers nothing and only asks whether the process exists. A refusal for lack of
    // permission means it is alive, so only ESRCH counts as gone.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

fs::path makeRoot() {
    const fs::path base = fs::temp_directory_path();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base, ec))
        if (leftByTheDead(entry.path().filename().string())) fs::remove_all(entry.path(), ec);
    // mkdtemp replaces the six X characters in place, so this string becomes the real path that is
    // returned.
    std::string pattern = (base / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        // Nowhere to write: every later step would write somewhere else.
        std::perror(("cannot make a scratch folder " + pattern).c_str());
        std::abort();
    }
    return pattern;
}
}  // namespace

ScratchFolder::ScratchFolder(const std::string& fixture) : ScratchFolder(Empty) {
    if (!fixture.empty()) copyIn(fs::path(TEST_DATA_DIR) / fixture, "");
}

ScratchFolder::ScratchFolder(Contents contents, Working working) : root_(makeRoot()), path_(root_ / "game") {
    fs::create_directory(path_);
    if (contents == BuiltData) copyIn(fs::path(COMMITTED_DATA_DIR), "Data");
    if (working == Enter) {
        // Stays empty with StayOut, which tells the destructor to leave the working directory
        // alone.
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // Leaves the folder before deleting it; the error codes keep a failure from throwing out of
    // the destructor.
    if (!previous_.empty()) fs::current_path(previous_, ec);
    fs::remove_all(root_, ec);
}

std::string ScratchFolder::write(const std::string& relative, std::string_view bytes) const {
    const fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return p.string();
}

void ScratchFolder::makeFolder(const std::string& relative) const { fs::create_directories(path_ / relative); }

void ScratchFolder::copyIn(const fs::path& from, const std::string& relative) const {
    // With an empty `relative` the contents of `from` land directly in the game folder.
    const fs::path to = path_ / relative;
    if (to.has_parent_path()) fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
