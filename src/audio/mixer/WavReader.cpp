/*
 * Turns the bytes of a WAV file into the interleaved 16-bit samples the mixer holds, or into a
 * refusal with its reason. Control runs one way: loadWavFile reads the file, decodeWav sets length
 * and rate and converts, and parseWav first checks the chunks and finds the sample data inside the
 * caller's buffer. Samples already in 16-bit PCM at an acceptable rate are copied straight across;
 * others pass through floats, and through interpolation when the rate must come down. There is no
 * shared state, and each refusal comes back as false with the reason in `why`.
 */
#include "audio/mixer/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Files.h"
#include "core/Mods.h"

namespace mixer {

namespace {

// Built from single bytes, so neither the alignment of the pointer nor the byte order of the
// machine matters.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The tail every standard WAVE sub-format GUID shares after its two-byte tag.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
// 256 MiB of converted samples: about 23 minutes of stereo at 48 kHz.
constexpr uint64_t kMaxOutputFrames = (uint64_t(256) << 20) / 4;

// Returns false so that a refusal is a single return statement at the place where it is found.
bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// One sample of the file as a float in [-1, 1).
float sampleAt(const uint8_t* p, const WavFormat& f) {
    if (f.encoding == WavFormat::Encoding::Float) {
        if (f.bitsPerSample == 64) {
            uint64_t bits = uint64_t(u32(p)) | (uint64_t(u32(p + 4)) << 32);
            double d;
            // NaN and infinity become silence, since clamp would let a NaN through.
            std::memcpy(&d, &bits, sizeof d);
            // Beyond full scale clips here, so that the resampler never
            // meets a value outside a float's range.
            return std::isfinite(d) ? float(std::clamp(d, -1.0, 1.0)) : 0.0f;
        }
        uint32_t bits = u32(p);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    switch (f.bitsPerSample) {
        case 8:
            // Byte 0 gives -1, 128 gives 0 and 255 gives about 0.992.
            return float(int(p[0]) - 128) / 128.0f;  // 8-bit PCM is unsigned
        case 16:
            return float(int16_t(u16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word and are shifted back down, which carries
            // the sign along: FF FF FF becomes 0xFFFFFF00 and then -1.
            int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            return float(v) / 8388608.0f;
        }
        default:
            // A double holds every 32-bit integer exactly, so rounding happens only once, in the
            // final conversion to float.
            return float(double(int32_t(u32(p))) / 2147483648.0);
    }
}

// The clamp comes before the cast because 1.0 scales to 32768, one more than an int16_t holds, and
// interpolation can overshoot full scale.
int16_t toSample(float v) {
    float s = std::nearbyint(v * 32768.0f);
    return int16_t(std::clamp(s, -32768.0f, 32767.0f));
}

}  // namespace

// On success `data` points into `bytes`, so that buffer must outlive its use. On failure `data`
// and `dataBytes` are left alone, but `format` may already be partly filled.
bool parseWav(const uint8_t* bytes, std::size_t size, WavFormat& format, const uint8_t*& data, std::size_t& dataBytes,
              std::string& why) {
    if (size < 12) return fail(why, "truncated header");
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return fail(why, "not a RIFF/WAVE file");

    bool haveFormat = false;
    const uint8_t* dataChunk = nullptr;
    std::size_t dataChunkBytes = 0;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = bytes + at;
        uint32_t chunkSize = u32(chunk + 4);
        // Cannot wrap below zero, because the loop condition guarantees the eight header bytes.
        std::size_t room = size - at - 8;
        if (chunkSize > room) return fail(why, "chunk size larger than the file");
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) return fail(why, "format chunk too short");
            uint16_t tag = u16(body);
            format.channels = u16(body + 2);
            uint32_t rate = u32(body + 4);
            format.blockAlign = u16(body + 12);
            format.bitsPerSample = u16(body + 14);
            if (tag == kFormatExtensible) {
                if (chunkSize < 40) return fail(why, "extensible format chunk too short");
                // The sub-format GUID starts at byte 24 of the body: its first two bytes are the
                // real encoding tag, and the other fourteen must match the standard tail before
                // that tag means anything.
                if (std::memcmp(body + 26, kGuidTail, sizeof kGuidTail) != 0)
                    return fail(why, "unsupported sub-format");
                tag = u16(body + 24);
            }
            if (tag == kFormatPcm) {
                format.encoding = WavFormat::Encoding::Pcm;
                if (format.bitsPerSample != 8 && format.bitsPerSample != 16 && format.bitsPerSample != 24 &&
                    format.bitsPerSample != 32)
                    return fail(why, "unsupported PCM sample size " + std::to_string(format.bitsPerSample));
            } else if (tag == kFormatFloat) {
                format.encoding = WavFormat::Encoding::Float;
                if (format.bitsPerSample != 32 && format.bitsPerSample != 64)
                    return fail(why, "unsupported float sample size " + std::to_string(format.bitsPerSample));
            } else {
                return fail(why, "unsupported encoding " + std::to_string(tag));
            }
            if (format.channels != 1 && format.channels != 2)
                return fail(why, "unsupported channel count " + std::to_string(format.channels));
            if (rate < uint32_t(kMinRate) || rate > uint32_t(kMaxRate))
                return fail(why, "unsupported sample rate " + std::to_string(rate));
            format.sampleRate = int(rate);
            // Stereo 24-bit must give 2 * 24 / 8 = 6. With the checks above this also keeps
            // blockAlign above zero, and decodeWav divides by it.
            if (format.blockAlign != format.channels * format.bitsPerSample / 8)
                return fail(why, "block size does not match the format");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The first data chunk wins. It is only remembered here, so a format chunk may also
            // come after it.
            if (!dataChunk) {
                dataChunk = body;
                dataChunkBytes = chunkSize;
            }
        }
        // Chunks are padded to an even length; a missing pad byte at the very
        // end of the file is tolerated.
        at += 8 + std::size_t(chunkSize) + (chunkSize & 1u);
    }
    // One to seven stray bytes after the last chunk are an error only if no data was found before
    // them.
    if (at < size && at + 8 > size && !dataChunk) return fail(why, "truncated chunk header");
    if (!haveFormat) return fail(why, "no format chunk");
    if (!dataChunk) return fail(why, "no data chunk");
    data = dataChunk;
    dataBytes = dataChunkBytes;
    return true;
}

// With `samples` false only the frame count, channels and rate are filled in and the sample vector
// stays empty, though the same checks are made. Every refusal comes before the first write to
// `out`, so a failed call leaves it as it was.
bool decodeWav(const uint8_t* bytes, std::size_t size, int outputRate, PcmSound& out, std::string& why, bool samples) {
    WavFormat f;
    const uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    if (!parseWav(bytes, size, f, data, dataBytes, why)) return false;
    if (outputRate < kMinRate || outputRate > kMaxRate) return fail(why, "bad output rate");

    // A trailing partial frame carries nothing playable and is dropped.
    const uint64_t inFrames = dataBytes / std::size_t(f.blockAlign);
    const int bytesPerSample = f.bitsPerSample / 8;
    const int channels = f.channels;
    // A rate above the output's is brought down here, once: holding it would
    // cost more memory than the output needs. A lower rate is kept and
    // converted as the sound is mixed.
    const bool resample = f.sampleRate > outputRate;
    uint64_t outFrames = inFrames;
    // Rounds up, so a last part of a frame still gets its output: 3 frames from 96000 to 48000
    // give 239999 / 96000 = 2.
    if (resample) outFrames = (inFrames * uint64_t(outputRate) + uint64_t(f.sampleRate) - 1) / uint64_t(f.sampleRate);
    // Checked before anything is allocated, and counted in frames, so mono and stereo have the
    // same longest duration.
    if (outFrames > kMaxOutputFrames) return fail(why, "too long");

    out.frames = outFrames;
    out.channels = channels;
    out.rate = resample ? outputRate : f.sampleRate;
    out.samples.clear();
    if (!samples) return true;
    out.samples.assign(std::size_t(outFrames) * std::size_t(channels), 0);
    auto frameAt = [&](uint64_t i, int channel) {
        return sampleAt(data + i * uint64_t(f.blockAlign) + uint64_t(channel * bytesPerSample), f);
    };

    if (!resample) {
        if (f.encoding == WavFormat::Encoding::Pcm && f.bitsPerSample == 16) {
            // The game's own files: taken as they are.
            for (uint64_t i = 0; i < inFrames * uint64_t(channels); ++i) out.samples[i] = int16_t(u16(data + 2 * i));
            return true;
        }
        for (uint64_t i = 0; i < inFrames; ++i)
            for (int c = 0; c < channels; ++c)
                out.samples[i * uint64_t(channels) + uint64_t(c)] = toSample(frameAt(i, c));
        return true;
    }

    // A higher rate: decode to floats once, then resample.
    std::vector<float> in(std::size_t(inFrames) * std::size_t(channels));
    for (uint64_t i = 0; i < inFrames; ++i)
        for (int c = 0; c < channels; ++c) in[i * uint64_t(channels) + uint64_t(c)] = frameAt(i, c);
    const double step = double(f.sampleRate) / double(outputRate);
    const int64_t last = int64_t(inFrames) - 1;
    // Interpolation reaches one frame back and two ahead, so indices past either end repeat the
    // edge frame. With no input frames the loop below never runs, and this is never called.
    auto src = [&](int64_t i, int c) {
        return in[std::size_t(std::clamp<int64_t>(i, 0, last)) * std::size_t(channels) + std::size_t(c)];
    };
    for (uint64_t j = 0; j < outFrames; ++j) {
        // Computed afresh from j rather than by adding up steps, so rounding errors don't build up
        // over a long sound. From 48000 to 44100, j = 10 gives x of about 10.884: frame 10 and t
        // of about 0.884.
        double x = double(j) * step;
        int64_t i = int64_t(x);
        float t = float(x - double(i));
        for (int c = 0; c < channels; ++c)
            out.samples[j * uint64_t(channels) + uint64_t(c)] =
                toSample(hermite(src(i - 1, c), src(i, c), src(i + 1, c), src(i + 2, c), t));
    }
    return true;
}

bool loadWavFile(const std::string& path, int outputRate, PcmSound& out, std::string& why, bool samples) {
    std::vector<uint8_t> bytes;
    files::ReadError error;
    // The path goes through mods::resolve first, so the file that is read may differ from the one
    // named.
    if (!files::readWhole(mods::resolve(path), bytes, &error, kMaxWavBytes))
        return fail(why, error.missing ? "cannot be opened" : error.reason);
    // The samples are copied out during decoding, so the file's bytes can go when this returns.
    return decodeWav(bytes.data(), bytes.size(), outputRate, out, why, samples);
}

}  // namespace mixer
