#pragma once
// Small readers of our own for what the bakers write, kept apart from the
// bakers' code so that a fault in one is not hidden by the same fault in the
// other. The game's loader will read the same files.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/Files.h"

namespace probe {

struct Tga {
    bool ok = false;
    int idLength = -1, colourMapType = -1, imageType = -1, width = 0, height = 0, depth = 0, descriptor = 0;
    std::vector<uint8_t> pixels;  // as stored: first stored row first, B G R A
    size_t fileSize = 0;
    std::array<uint8_t, 4> stored(int x, int row) const {
        const size_t at = (size_t(row) * size_t(width) + size_t(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }
};

inline Tga readTga(const std::string& path) {
    Tga t;
    const auto b = readFileBytes(path);
    t.fileSize = b.size();
    if (b.size() < 18) return t;
    t.idLength = b[0], t.colourMapType = b[1], t.imageType = b[2];
    t.width = b[12] | (b[13] << 8), t.height = b[14] | (b[15] << 8), t.depth = b[16], t.descriptor = b[17];
    const size_t need = size_t(t.width) * size_t(t.height) * 4;
    if (b.size() < 18 + need) return t;
    t.pixels.assign(b.begin() + 18, b.begin() + 18 + std::ptrdiff_t(need));
    t.ok = true;
    return t;
}

struct Wav {
    bool ok = false;
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

inline Wav readWav(const std::string& path) {
    Wav w;
    const auto b = readFileBytes(path);
    auto u16 = [&](size_t at) { return uint32_t(b[at] | (b[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") return w;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 4));
        const size_t size = u32(at + 4);
        if (id == "fmt ") {
            w.channels = int(u16(at + 10)), w.rate = int(u32(at + 12)), w.bits = int(u16(at + 22));
        } else if (id == "data" && w.bits == 16 && at + 8 + size <= b.size()) {
            for (size_t p = at + 8; p + 1 < at + 8 + size; p += 2) w.samples.push_back(int16_t(u16(p)));
            w.ok = true;
            return w;
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

// Runs a command; its exit status and everything it printed.
inline int run(const std::string& command, std::string& output) {
    output.clear();
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) output.append(buffer, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace probe
