/*
 * Turns a text recipe into samples in two stages. The first reads every line into settings and a
 * list of layers; the second renders each layer into its own buffer, filters it and adds it to the
 * output. Rendering has to wait for the last line, because the length, which sizes the buffers,
 * and the loop flag may stand below the layers. Echo, end fade and level then work on the finished
 * mix.
 */
#include "bake/Recipe.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "bake/SoundText.h"
#include "bake/Synth.h"

namespace bake {

bool renderRecipe(const std::string& text, const std::string& fileName, int rate, Sound& out, bool& loops,
                  std::string& error) {
    auto fail = [&](int line, const std::string& what) {
        error = fileName + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    double length = 0, level = -16;
    loops = false;
    struct Layer {
        int line;
        bool noise;
        std::map<std::string, double> n;
        std::string wave;
    };
    std::vector<Layer> layers;
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;

    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        auto words = splitWords(stripComment(raw));
        if (words.empty()) continue;
        const std::string& key = words[0];
        double v = 0;
        if (key == "length" || key == "level") {
            if (words.size() != 2 || !toNumber(words[1], v) || (key == "length" && (v <= 0 || v > 600)))
                return fail(lineNumber, key + " takes one number" + (key == "length" ? " of seconds (0 to 600)" : ""));
            (key == "length" ? length : level) = v;
        } else if (key == "loop") {
            if (words.size() != 2 || (words[1] != "yes" && words[1] != "no"))
                return fail(lineNumber, "loop takes yes or no");
            loops = words[1] == "yes";
        } else if (key == "tone" || key == "noise" || key == "echo") {
            std::map<std::string, double> n;
            std::map<std::string, std::string> t;
            std::string bad;
            // Values that parse as numbers land in n and the rest in t, so whatever is in t, other
            // than a tone's wave, is a mistake.
            if (!readSettings(words, 1, n, t, bad)) return fail(lineNumber, "\"" + bad + "\" is not key=value");
            static const std::set<std::string> toneKeys = {"start",   "hold",        "freq",    "glide",    "gain",
                                                           "attack",  "decay",       "sustain", "release",  "detune",
                                                           "vibrato", "vibratorate", "lowpass", "highpass", "every",
                                                           "count",   "am",          "depth",   "step"};
            static const std::set<std::string> echoKeys = {"delay", "feedback", "mix"};
            // Noise shares the tone settings, so freq is accepted there though only a tone must
            // have it.
            const auto& allowed = key == "echo" ? echoKeys : toneKeys;
            for (const auto& [k, value] : n)
                if (!allowed.count(k)) return fail(lineNumber, "\"" + k + "\" is not a " + key + " setting");
            for (const auto& [k, value] : t)
                if (!(key == "tone" && k == "wave"))
                    return fail(lineNumber, "\"" + k + "=" + value + "\" is not a number");
            if (key == "echo") {
                // A missing key reads as 0 here, so an echo without delay is refused, while one
                // without mix passes with mix 0. A later echo line replaces an earlier one.
                echoDelay = n["delay"], echoFeedback = n["feedback"], echoMix = n["mix"];
                if (echoDelay <= 0 || echoFeedback < 0 || echoFeedback >= 1)
                    return fail(lineNumber, "echo needs delay > 0 and feedback from 0 to below 1");
                continue;
            }
            Layer layer{lineNumber, key == "noise", n, key == "tone" ? (t.count("wave") ? t["wave"] : "sine") : ""};
            // This wave serves only the check; the name is looked up again when the layer is
            // rendered.
            Wave w;
            if (!layer.noise && !waveFromName(layer.wave, w))
                return fail(lineNumber, "\"" + layer.wave + "\" is not a wave (sine, triangle, square, pulse, saw)");
            if (!layer.noise && !(n.count("freq") && n["freq"] > 0))
                return fail(lineNumber, "a tone needs freq= in Hz above 0");
            layers.push_back(layer);
        } else {
            return fail(lineNumber, "\"" + key + "\" is not length, level, loop, tone, noise or echo");
        }
    }
    // No single line is at fault for something missing, so the error names the last line read.
    if (length <= 0) return fail(lineNumber, "the recipe has no length");
    if (layers.empty()) return fail(lineNumber, "the recipe has no tone or noise");

    out.rate = rate;
    out.samples.assign(size_t(std::lround(length * rate)), 0.0f);
    // A fixed start and one step per note hand each note a different seed, yet the same seeds on
    // every run of the same recipe.
    uint32_t seed = 7;
    for (Layer& layer : layers) {
        // Tells a setting that was left out from one given as 0, which indexing the map could not
        // do.
        auto get = [&](const char* k, double fallback) {
            auto it = layer.n.find(k);
            return it == layer.n.end() ? fallback : it->second;
        };
        Instrument ins;
        if (layer.noise)
            ins.wave = Wave::Noise;
        else
            waveFromName(layer.wave, ins.wave);
        ins.gain = get("gain", 0.5);
        ins.envelope = Envelope{get("attack", 0.005), get("decay", 0.05), get("sustain", 1.0), get("release", 0.05)};
        ins.detune = get("detune", 0);
        ins.vibrato = get("vibrato", 0);
        ins.vibratoRate = get("vibratorate", 5);
        ins.glideTo = get("glide", 0);
        // Without hold, a note lasts from the layer's start to the end of the sound. Repeats use
        // that same hold and are not shortened for starting later.
        const double start = get("start", 0), hold = get("hold", length - start);
        const int count = int(get("count", 1));
        const double every = get("every", 0), step = get("step", 1.0);
        if (count < 1 || count > 10000) return fail(layer.line, "count must be from 1 to 10000");
        std::vector<float> buffer(out.samples.size(), 0.0f);
        double freq = get("freq", 440);
        // With start 0.1, every 0.2, count 3, freq 400 and step 1.5, notes start at 0.1, 0.3 and
        // 0.5 seconds with 400, 600 and 900 Hz. Without every, all repeats start together.
        for (int k = 0; k < count; ++k) {
            addNote(buffer, rate, ins, start + k * every, hold, freq, 1.0, loops, seed++);
            freq *= step;  // each repeat may climb or fall
        }
        if (get("lowpass", 0) > 0) lowPass(buffer, rate, get("lowpass", 0), loops);
        if (get("highpass", 0) > 0) highPass(buffer, rate, get("highpass", 0), loops);
        // In a loop the rate is rounded to a whole number of swings, so that the end meets the
        // start: 3.3 per second over 2 seconds gives 6.6 swings, rounded to 7, hence 3.5 per
        // second.
        if (get("am", 0) > 0) {
            // A throb (rotor blades, a rattle): the level swings `depth` at `am` per second.
            const double am = loops ? std::round(get("am", 0) * length) / length : get("am", 0);
            const double depth = std::clamp(get("depth", 0.5), 0.0, 1.0);
            for (size_t i = 0; i < buffer.size(); ++i) {
                const double phase = std::fmod(am * double(i) / rate, 1.0);
                // The gain is 1 - depth at the start of each swing and 1 halfway through: depth
                // 0.5 moves it between 0.5 and 1.
                buffer[i] = float(buffer[i] * (1.0 - depth * (0.5 + 0.5 * std::cos(2.0 * M_PI * phase))));
            }
        }
        for (size_t i = 0; i < buffer.size(); ++i) out.samples[i] += buffer[i];
    }
    if (echoDelay > 0) echo(out.samples, rate, echoDelay, echoFeedback, echoMix, loops);
    if (!loops) {
        // A one-shot ends in silence, however its layers were cut.
        const size_t fade = std::min(out.samples.size(), size_t(rate / 200));
        // The last sample is multiplied by 0 and earlier ones by steadily more, over 1/200 second:
        // 220 samples at a rate of 44100. A loop must not get this, as it would leave a gap at the
        // seam.
        for (size_t i = 0; i < fade; ++i) out.samples[out.samples.size() - 1 - i] *= float(i) / float(fade);
    }
    // Comes last because echo and fade both change how loud the mix is.
    setLevel(out, level);
    return true;
}

}  // namespace bake
