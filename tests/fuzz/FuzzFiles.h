#pragma once
// The loaders read real files from paths relative to the game folder, so a
// target writes its bytes where the game would find them: a scratch game
// folder per process (in memory when /dev/shm exists), made the working
// directory for the length of one input and left again afterwards.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzGameFolder {
public:
    // `folders` are created inside the scratch folder, e.g. "Data/Level".
    explicit FuzzGameFolder(std::initializer_list<const char*> folders = {}) {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path_ = base / ("tunnelrush-fuzz-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(path_, ec);
        fs::create_directories(path_);
        for (const char* f : folders) fs::create_directories(path_ / f);
        fs::current_path(path_);
    }
    ~FuzzGameFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzGameFolder(const FuzzGameFolder&) = delete;
    FuzzGameFolder& operator=(const FuzzGameFolder&) = delete;

    static void write(const std::string& relative, const uint8_t* data, std::size_t size) {
        std::ofstream out(relative, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    static void write(const std::string& relative, const std::string& text) {
        write(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    static std::string read(const std::string& relative) {
        std::ifstream in(relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path previous_, path_;
};
