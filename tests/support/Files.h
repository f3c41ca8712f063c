#pragma once
// Small file helpers shared by the suites.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole file as bytes; empty when it cannot be read.
inline std::string readFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder under the system's temporary folder, made the working
// directory for the test's life; `fixture` (a folder under tests/data) is
// copied into it first.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& fixture = "") {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "tunnelrush-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        if (!fixture.empty())
            std::filesystem::copy(std::filesystem::path(TEST_DATA_DIR) / fixture, path_,
                                  std::filesystem::copy_options::recursive);
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to `relative` inside the folder, making its folders;
    // returns the file's path.
    std::string write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

private:
    std::filesystem::path previous_, path_;
};
