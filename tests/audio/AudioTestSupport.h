/*
 * Builds WAV files in memory and puts them on disk, so a test knows every sample it plays. Samples
 * go through pcm16Bytes into wavBytes, which sets the headers before them; wav16 and
 * constantStereo are shortcuts over that pair, and writeFile stores the result. Multi-byte numbers
 * pass through put16 and put32, which fix the byte order whatever the host's is.
 */
#pragma once
// Small WAV files written by the tests themselves.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

// Low byte first, as RIFF wants it: 44100, or 0xAC44, becomes 44 AC. Bits above the sixteenth are
// dropped.
inline void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// A canonical RIFF/WAVE file: "fmt " (16 bytes) then "data".
inline std::vector<uint8_t> wavBytes(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                                     const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    // The sum is 4 for "WAVE", 8 + 16 for the format chunk, 8 for the data header, then the
    // samples: 400 bytes of data give 436.
    put32(b, uint32_t(4 + 8 + 16 + 8 + data.size()));
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, formatTag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * bits / 8);
    put16(b, uint16_t(channels * bits / 8));
    put16(b, bits);
    putTag(b, "data");
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets, so odd data gets a padding byte that the chunk's own size
    // leaves out.
    if (data.size() & 1) b.push_back(0);
    return b;
}

inline std::vector<uint8_t> pcm16Bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> d;
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE, stored as FE FF.
    for (int16_t s : samples) put16(d, uint16_t(s));
    return d;
}

// 16-bit PCM, `channels` interleaved.
inline std::vector<uint8_t> wav16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    return wavBytes(1, channels, rate, 16, pcm16Bytes(samples));
}

// A stereo sound of `frames` frames holding (left, right) throughout.
inline std::vector<uint8_t> constantStereo(uint32_t rate, std::size_t frames, int16_t left, int16_t right) {
    std::vector<int16_t> s;
    for (std::size_t i = 0; i < frames; ++i) {
        s.push_back(left);
        s.push_back(right);
    }
    return wav16(2, rate, s);
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace audiotest
