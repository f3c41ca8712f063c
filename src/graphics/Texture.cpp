#include "graphics/Texture.h"

#include <filesystem>
#include <fstream>
#include <mutex>

TgaImage loadTga(const std::string& path) {
    TgaImage image;
    std::ifstream in(path, std::ios::binary);
    if (!in) return image;
    unsigned char header[18];
    if (!in.read(reinterpret_cast<char*>(header), 18)) return image;
    image.width = int32_t(header[12] | (header[13] << 8));
    image.height = int32_t(header[14] | (header[15] << 8));
    image.bitDepth = header[16];
    if (image.bitDepth != 32) return image;
    // A header may claim more than the file holds: never allocate for bytes
    // that are not there.
    const std::uint64_t bytes = std::uint64_t(image.width) * std::uint64_t(image.height) * 4u;
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec || fileSize < 18 || fileSize - 18 < bytes) return image;
    image.pixels.resize(std::size_t(bytes));
    if (bytes && !in.read(reinterpret_cast<char*>(image.pixels.data()), std::streamsize(bytes))) {
        image.pixels.clear();
        image.pixels.shrink_to_fit();
        return image;
    }
    image.ok = true;
    return image;
}

std::string textureKey(const std::string& name) {
    std::string::size_type slash = name.find_last_of('/');
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string::size_type dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

void writeErrorLog(const std::string& line) {
    static std::mutex mutex;
    static std::ofstream log;
    std::lock_guard<std::mutex> lock(mutex);
    if (!log.is_open()) {
        std::error_code ec;
        std::filesystem::create_directories("Log", ec);
        log.open("Log/Error.txt", std::ios::binary | std::ios::trunc);
    }
    log << line << '\n' << std::flush;
}
