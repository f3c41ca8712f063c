/*
 * Writes and reads 16-bit PCM WAV files and measures and adjusts the level of a Sound. writeWav
 * produces one fixed 44-byte header with mono data, while readWav walks the chunks of a file and
 * averages its channels into one. setLevel combines loudnessDb and peakOf into a single gain, so
 * it changes the level of a sound but not its shape.
 */
#include "bake/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/Files.h"

namespace bake {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// The readers do no bounds check; the caller makes sure the bytes exist.
uint32_t get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t get32(const std::vector<uint8_t>& b, size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }

}  // namespace

bool writeWav(const std::string& path, const Sound& sound, std::string& error) {
    const uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, uint32_t(sound.rate));
    // Bytes per second, followed by bytes per frame and bits per sample: two bytes for each mono
    // sample.
    put32(out, uint32_t(sound.rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (float s : sound.samples) {
        const float c = std::clamp(s, -0.999f, 0.999f);
        // The clamp limits the result to 32734 either way, so it fits int16_t. The cast to
        // unsigned keeps the two's complement bits, so -1 is stored as FF FF.
        put16(out, uint16_t(int16_t(std::lround(c * 32767.0f))));
    }
    if (files::replaceFile(path, {reinterpret_cast<const char*>(out.data()), out.size()}, &error)) return true;
    error = path + ": " + error;
    return false;
}

bool readWav(const std::string& path, Sound& sound, std::string& error) {
    std::vector<uint8_t> b;
    if (!files::readWhole(path, b)) {
        error = path + ": cannot be read";
        return false;
    }
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = path + ": not a WAV file";
        return false;
    }
    int channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = get32(b, at + 4);
        const size_t body = at + 8;
        // espeak-ng writing to a file leaves the data size as it streams;
        // take what is there.
        const size_t end = std::min(b.size(), body + size_t(size));
        // The loop condition keeps `body` within the file, so end - body cannot wrap below zero.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && end - body >= 16) {
            if (get16(b, body) != 1) break;
            channels = int(get16(b, body + 2));
            sound.rate = int(get32(b, body + 4));
            bits = int(get16(b, body + 14));
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // `bits` is still 0 until a format chunk has been read, so data that comes before its
            // format is refused.
            if (bits != 16 || channels < 1) break;
            sound.samples.clear();
            const size_t frame = size_t(channels) * 2;
            // A last frame that is cut short is dropped.
            for (size_t p = body; p + frame <= end; p += frame) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) sum += float(int16_t(get16(b, p + size_t(c) * 2))) / 32768.0f;
                sound.samples.push_back(sum / float(channels));
            }
            return true;
        }
        // RIFF chunks start at even offsets, so an odd size is followed by one padding byte.
        at = body + size + (size & 1);
    }
    error = path + ": not 16-bit PCM";
    return false;
}

double loudnessDb(const Sound& sound) {
    if (sound.samples.empty()) return -200.0;
    // One-pole high-pass coefficient, about 0.986 at 44100 Hz.
    const double rc = 1.0 / (2.0 * M_PI * 100.0), dt = 1.0 / sound.rate, a = rc / (rc + dt);
    double prevIn = 0, prevOut = 0, power = 0;
    for (float s : sound.samples) {
        const double out = a * (prevOut + s - prevIn);
        prevIn = s;
        prevOut = out;
        power += out * out;
    }
    power /= double(sound.samples.size());
    // Silence has no logarithm; -200 stands in for it, and setLevel leaves such a sound alone.
    return power > 0 ? 10.0 * std::log10(power) : -200.0;
}

double peakOf(const Sound& sound) {
    double peak = 0;
    for (float s : sound.samples) peak = std::max(peak, double(std::fabs(s)));
    return peak;
}

void setLevel(Sound& sound, double targetDb, double ceiling) {
    const double now = loudnessDb(sound);
    const double peak = peakOf(sound);
    if (now <= -150.0 || peak <= 0) return;
    double gain = std::pow(10.0, (targetDb - now) / 20.0);
    // Going from -26 to -20 dB asks for a gain of 1.995, but a peak of 0.5 under a ceiling of 0.89
    // allows only 1.78, so the sound ends below its target.
    gain = std::min(gain, ceiling / peak);
    for (float& s : sound.samples) s = float(s * gain);
}

}  // namespace bake
