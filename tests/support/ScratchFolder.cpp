#include "support/ScratchFolder.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {
fs::path makeRoot() {
    std::string pattern = (fs::temp_directory_path() / "tunnelrush-XXXXXX").string();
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
    if (contents == BuiltData) copyIn(fs::path(GAME_DIR) / "Data", "Data");
    if (working == Enter) {
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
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
    const fs::path to = path_ / relative;
    if (to.has_parent_path()) fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
