#pragma once
// Reads a RIFF/WAVE file and converts it, once, to the mixer's format:
// interleaved stereo 16-bit samples at the output rate. Every size the file
// claims is checked against the bytes it really holds before anything is
// allocated, so a truncated or lying file is refused with a reason instead of
// being read past its end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mixer {

// A sound ready to mix: `frames` stereo frames, left then right.
struct PcmSound {
    std::vector<int16_t> samples;
    uint64_t frames = 0;
};

// What the header says; filled by parseWav.
struct WavFormat {
    enum class Encoding { Pcm, Float } encoding = Encoding::Pcm;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
};

// Files above this are refused: nothing the game ships comes near it, and it
// keeps a damaged length from asking for gigabytes.
constexpr std::size_t kMaxWavBytes = std::size_t(512) << 20;

// Checks the header and chunk layout of an in-memory file. On success, `data`
// and `dataBytes` locate the sample bytes inside `bytes`.
bool parseWav(const uint8_t* bytes, std::size_t size, WavFormat& format, const uint8_t*& data, std::size_t& dataBytes,
              std::string& why);

// Parses and converts to stereo 16-bit at `outputRate`. False with a short
// reason ("truncated", "unsupported encoding 85", ...) when the file is refused.
bool decodeWav(const uint8_t* bytes, std::size_t size, int outputRate, PcmSound& out, std::string& why);

// Reads the file, then decodeWav.
bool loadWavFile(const std::string& path, int outputRate, PcmSound& out, std::string& why);

}  // namespace mixer
