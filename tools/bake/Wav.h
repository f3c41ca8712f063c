#pragma once
#include <string>
#include <vector>

namespace bake {

// One channel of sound, samples in [-1, 1].
struct Sound {
    int rate = 44100;
    std::vector<float> samples;
};

// Writes 16-bit mono PCM through a temporary file and a rename. Samples are
// clamped just inside full scale; the levels step keeps them well below it.
bool writeWav(const std::string& path, const Sound& sound, std::string& error);

// Reads 16-bit PCM (mono, or stereo mixed down), as espeak-ng writes it.
bool readWav(const std::string& path, Sound& sound, std::string& error);

// Loudness of a sound in dB relative to full scale: the mean power after a
// 100 Hz high-pass, so rumble counts little, as it does to the ear. For this
// game's material it lands within a dB or two of a LUFS meter.
double loudnessDb(const Sound& sound);
double peakOf(const Sound& sound);

// Scales a sound to `targetDb` loudness, but never so far that a peak passes
// `ceiling` (linear): a loud sound stays a little quiet rather than clip.
void setLevel(Sound& sound, double targetDb, double ceiling = 0.89);

}  // namespace bake
