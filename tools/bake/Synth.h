#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bake {

// The game's small synthesiser: a handful of oscillators with an envelope,
// one-pole filters and an echo. Everything can render into a loop: a sound
// that runs past the end of a loop carries on at its start, and filters and
// echoes are run until they settle around the loop, so the last sample joins
// the first as smoothly as any two neighbours do.

enum class Wave { Sine, Triangle, Square, Pulse, Saw, Noise, Kick, Snare };
bool waveFromName(const std::string& name, Wave& wave);

struct Envelope {
    double attack = 0.01;  // seconds from silence to full
    double decay = 0.1;    // seconds from full to the sustain level
    double sustain = 0.7;  // level held while the note lasts, 0..1
    double release = 0.1;  // seconds from the end of the note to silence
};

struct Instrument {
    Wave wave = Wave::Sine;
    double gain = 0.3;
    Envelope envelope;
    double detune = 0;       // cents; a second oscillator this far up thickens the sound
    double vibrato = 0;      // depth in semitones
    double vibratoRate = 5;  // per second
    double glideTo = 0;      // when set, the pitch slides to this many times itself over the note
};

// Deterministic white noise: the same seed gives the same sound.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return float(int32_t(state_)) / 2147483648.0f;
    }

private:
    uint32_t state_;
};

// Adds one note to `buffer` (sample rate `rate`): it starts at `start`
// seconds, is held for `hold` seconds and then released. With `loop` the
// buffer is a loop and what runs past its end lands at its start.
void addNote(std::vector<float>& buffer, int rate, const Instrument& instrument, double start, double hold,
             double frequency, double velocity, bool loop, uint32_t seed);

void lowPass(std::vector<float>& buffer, int rate, double cutoff, bool loop);
void highPass(std::vector<float>& buffer, int rate, double cutoff, bool loop);
// A feedback echo: each repeat `delay` seconds later and `feedback` as loud.
void echo(std::vector<float>& buffer, int rate, double delay, double feedback, double mix, bool loop);

// Frequency of a note name such as "c4", "f#5", "bb3" (a4 = 440 Hz).
bool noteFrequency(const std::string& name, double& hz);

}  // namespace bake
