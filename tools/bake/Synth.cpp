/*
 * Renders notes into float sample buffers and shapes the result with filters and an echo. addNote
 * mixes one note at a time into a buffer the caller has already sized, using oscillator and
 * envelopeAt for pitched waves and its own formulas for drums and noise. The filters and the echo
 * then rework the whole buffer in place, so they belong after the notes they should affect. With
 * `loop` set, positions wrap round the buffer, and filter and echo state is carried across the
 * join.
 */
#include "bake/Synth.h"

#include <cmath>
#include <map>

namespace bake {

bool waveFromName(const std::string& name, Wave& wave) {
    static const std::map<std::string, Wave> names = {
        {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square}, {"pulse", Wave::Pulse},
        {"saw", Wave::Saw},   {"noise", Wave::Noise},       {"kick", Wave::Kick},     {"snare", Wave::Snare}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    wave = it->second;
    return true;
}

namespace {

// Rounds off the jumps of square and saw waves, which would otherwise fold
// back as whistles above the melody.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2.0 * M_PI * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::Square:
        case Wave::Pulse: {
            // The raw pulse averages -0.5, so after centring and scaling it swings between 1.05
            // and -0.35, while the square swings between 0.7 and -0.7.
            const double width = wave == Wave::Square ? 0.5 : 0.25;
            double v = phase < width ? 1.0 : -1.0;
            v += polyBlep(phase, dt);
            // Moves the falling edge to phase 0, where polyBlep expects a jump. For a pulse, phase
            // 0.1 becomes -0.15 and wraps to 0.85.
            double shifted = phase - width;
            if (shifted < 0) shifted += 1.0;
            v -= polyBlep(shifted, dt);
            // A narrow pulse sits mostly low; centre it so it adds no offset.
            return (v + 1.0 - 2.0 * width) * 0.7;
        }
        case Wave::Saw:
            return (2.0 * phase - 1.0 - polyBlep(phase, dt)) * 0.7;
        // Noise, kick and snare are made in addNote and do not come through here.
        default:
            return 0.0;
    }
}

double envelopeAt(const Envelope& e, double t, double hold) {
    auto level = [&](double at) {
        if (at < e.attack) return at / e.attack;
        const double d = at - e.attack;
        if (d < e.decay) return 1.0 - (1.0 - e.sustain) * (d / e.decay);
        return e.sustain;
    };
    if (t < hold) return level(t);
    const double r = t - hold;
    if (r >= e.release) return 0.0;
    // Release starts from the level reached when the note ends, not from sustain. A 0.005 s note
    // with a 0.01 s attack fades from 0.5, so there is no jump.
    return level(hold) * (1.0 - r / e.release);
}

}  // namespace

void addNote(std::vector<float>& buffer, int rate, const Instrument& ins, double start, double hold, double frequency,
             double velocity, bool loop, uint32_t seed) {
    if (buffer.empty()) return;
    Envelope env = ins.envelope;
    env.attack = std::max(env.attack, 0.002);  // no note starts with a click
    env.release = std::max(env.release, 0.005);
    env.decay = std::max(env.decay, 0.001);
    // Drums have a fixed length and die away by their own exponentials, so hold, frequency and
    // envelope do not affect them.
    const double length = ins.wave == Wave::Kick ? 0.35 : ins.wave == Wave::Snare ? 0.25 : hold + env.release;
    const long first = std::lround(start * rate);
    const long count = std::lround(length * rate);
    const long n = long(buffer.size());
    Noise noise(seed);
    double phase = 0, phase2 = 0, lowState = 0;
    const double dt = 1.0 / rate;
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (loop) {
            at %= n;
            // The remainder of a negative number is negative in C++: in a loop of 100 samples, -3
            // stays -3 and becomes 97 here.
            if (at < 0) at += n;
        } else if (at < 0 || at >= n) {
            continue;
        }
        const double t = i * dt;
        double v = 0;
        if (ins.wave == Wave::Kick) {
            // A falling sine: the thump of a bass drum.
            const double f = 45.0 + 95.0 * std::exp(-t / 0.03);
            // The pitch falls from 140 Hz towards 45 Hz. Summing the steps keeps the wave
            // continuous while it changes.
            phase += f * dt;
            v = std::sin(2.0 * M_PI * phase) * std::exp(-t / 0.12) * std::min(1.0, t / 0.002);
        } else if (ins.wave == Wave::Snare) {
            phase += 190.0 * dt;
            v = (0.6 * noise.next() * std::exp(-t / 0.06) + 0.5 * std::sin(2.0 * M_PI * phase) * std::exp(-t / 0.04)) *
                std::min(1.0, t / 0.001);
        } else if (ins.wave == Wave::Noise) {
            // Slightly smoothed so a hi-hat sounds bright but not harsh.
            lowState += 0.7 * (noise.next() - lowState);
            v = lowState * envelopeAt(env, t, hold);
        } else {
            double f = frequency;
            // Slides by equal ratios in equal times: with glideTo 2 the factor is 1.41 halfway
            // through and stays at 2 during the release.
            if (ins.glideTo > 0 && hold > 0) f *= std::pow(ins.glideTo, std::min(1.0, t / hold));
            if (ins.vibrato > 0) {
                // Vibrato fades in, as a singer's would.
                const double depth = ins.vibrato * std::min(1.0, t / 0.3);
                f *= std::pow(2.0, depth * std::sin(2.0 * M_PI * ins.vibratoRate * t) / 12.0);
            }
            const double step = f * dt;
            v = oscillator(ins.wave, phase, step);
            phase += step;
            // Keeps the phase in 0..1, the range oscillator and polyBlep work in.
            phase -= std::floor(phase);
            if (ins.detune != 0) {
                // There are 1200 cents to an octave, so a detune of 1200 doubles the step. The
                // average below keeps two oscillators within the peak of one.
                const double step2 = step * std::pow(2.0, ins.detune / 1200.0);
                v = 0.5 * (v + oscillator(ins.wave, phase2, step2));
                phase2 += step2;
                phase2 -= std::floor(phase2);
            }
            v *= envelopeAt(env, t, hold);
        }
        // Adds to what is there, so overlapping notes mix, and a note longer than the loop
        // overlaps itself.
        buffer[size_t(at)] += float(v * ins.gain * velocity);
    }
}

namespace {

// Runs a one-pole filter; around a loop it goes round twice so that the state
// at the join is the state the loop leaves there.
template <typename Step>
void runFilter(std::vector<float>& buffer, bool loop, Step step) {
    if (buffer.empty()) return;
    double state = 0;
    // The first round only settles the state; its output is dropped and the buffer stays as it
    // was.
    if (loop)
        for (float s : buffer) step(state, s);
    for (float& s : buffer) s = float(step(state, s));
}

}  // namespace

void lowPass(std::vector<float>& buffer, int rate, double cutoff, bool loop) {
    // Share of the gap to the input closed per sample: about 0.133 for a 1000 Hz cutoff at 44100
    // Hz.
    const double a = 1.0 - std::exp(-2.0 * M_PI * cutoff / rate);
    runFilter(buffer, loop, [a](double& state, double x) {
        state += a * (x - state);
        return state;
    });
}

void highPass(std::vector<float>& buffer, int rate, double cutoff, bool loop) {
    const double a = 1.0 - std::exp(-2.0 * M_PI * cutoff / rate);
    runFilter(buffer, loop, [a](double& state, double x) {
        state += a * (x - state);
        // What remains once the low-passed signal is taken away.
        return x - state;
    });
}

void echo(std::vector<float>& buffer, int rate, double delay, double feedback, double mix, bool loop) {
    const size_t n = buffer.size();
    const size_t d = size_t(std::lround(delay * rate));
    if (n == 0 || d == 0 || feedback <= 0 || mix <= 0) return;
    // wet = dry delayed + feedback x wet delayed; around a loop, go round
    // until the repeats have died away.
    std::vector<float> wet(n, 0.0f);
    // Counts the repeats needed to fall to 0.001, then the rounds they span. Feedback 0.5 with a
    // delay of a quarter loop takes 9.97 repeats, or 2.49 loops, giving 4 rounds. The 0.95 cap
    // keeps the logarithm below zero, so the count stays finite.
    const int rounds = loop ? 1 + int(std::ceil(std::log(0.001) / std::log(std::min(feedback, 0.95)) * d / n)) : 1;
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < n; ++i) {
            float delayed = 0, delayedWet = 0;
            if (i >= d) {
                delayed = buffer[i - d];
                delayedWet = wet[i - d];
            } else if (loop) {
                // Adds enough whole loops to keep the unsigned index from going below zero: n =
                // 100, d = 250, i = 10 gives 10 + 300 - 250 = 60.
                delayed = buffer[(i + n * (d / n + 1) - d) % n];
                delayedWet = wet[(i + n * (d / n + 1) - d) % n];
            }
            wet[i] = float(delayed + feedback * delayedWet);
        }
    }
    // The dry signal has to stay untouched until here, because the rounds above read it.
    for (size_t i = 0; i < n; ++i) buffer[i] = float(buffer[i] + mix * wet[i]);
}

bool noteFrequency(const std::string& name, double& hz) {
    if (name.size() < 2) return false;
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g from c
    const char letter = char(std::tolower(name[0]));
    if (letter < 'a' || letter > 'g') return false;
    int semitone = semis[letter - 'a'];
    size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b' && i + 1 < name.size())
        --semitone, ++i;
    // Exactly one octave digit must end the name, so "c10" is refused. The length is tested first,
    // which keeps "c#" from being read past its end.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    const int octave = name[i] - '0';
    // MIDI numbering, where a4 is 69. "f#5" gives 6 * 12 + 6 = 78, nine semitones higher, or about
    // 740 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace bake
