#pragma once
// Reads a RIFF/WAVE file into the form the mixer holds: 16-bit samples with
// the file's own channel count (one or two) at the file's own rate, or at the
// output rate when the file's is higher (the mixer converts a lower rate and
// mono to stereo as it mixes, so a mono 44.1 kHz file costs a quarter of
// stereo 48 kHz). Every size the file claims is checked against the bytes it
// really holds before anything is allocated, so a truncated or lying file is
// refused with a reason instead of being read past its end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mixer {

// A sound ready to mix: `frames` frames of `channels` interleaved samples
// (left then right when there are two) at `rate` frames a second.
struct PcmSound {
    std::vector<int16_t> samples;
    uint64_t frames = 0;
    int channels = 2;
    int rate = 0;
};

// What the header says; filled by parseWav.
struct WavFormat {
    enum class Encoding { Pcm, Float } encoding = Encoding::Pcm;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
};

// 4-point Hermite interpolation between x0 and x1 at 0 <= t < 1: smooth
// enough for a game's effects and music. The reader uses it to bring a high
// rate down at load, the mixer to raise a low one as it mixes.
inline float hermite(float xm1, float x0, float x1, float x2, float t) {
    float c1 = 0.5f * (x1 - xm1);
    float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}

// Files above this are refused: nothing the game ships comes near it, and it
// keeps a damaged length from asking for gigabytes.
constexpr std::size_t kMaxWavBytes = std::size_t(512) << 20;

// Checks the header and chunk layout of an in-memory file. On success, `data`
// and `dataBytes` locate the sample bytes inside `bytes`.
bool parseWav(const uint8_t* bytes, std::size_t size, WavFormat& format, const uint8_t*& data, std::size_t& dataBytes,
              std::string& why);

// Parses and converts to 16-bit, at the file's rate or `outputRate` if that is
// lower. False with a short reason ("truncated", "unsupported encoding 85",
// ...) when the file is refused. With `samples` false only the shape (frames,
// channels, rate) is filled: the file is checked as fully as by a decode.
bool decodeWav(const uint8_t* bytes, std::size_t size, int outputRate, PcmSound& out, std::string& why,
               bool samples = true);

// Reads the file, then decodeWav.
bool loadWavFile(const std::string& path, int outputRate, PcmSound& out, std::string& why, bool samples = true);

}  // namespace mixer
