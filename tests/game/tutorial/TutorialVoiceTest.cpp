// The guide's voice through the whole tutorial, as SDL's disk driver records
// it: each line the tutorial says sounds from the very frame it is said, as
// the baked line itself, until it ends or the next line (or a stop) cuts it;
// between lines there is silence. The game folder holds no sound but the
// guide's lines, so nothing else can be heard, and the sound device is held
// to the frames (--audio-lockstep), so that output frame n of the recording
// is game frame (n - start) / (fixed step x rate) exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/mixer/WavReader.h"
#include "game/tutorial/TutorialScript.h"
#include "support/EnvVar.h"
#include "support/Files.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {
constexpr double kStep = 0.05;
constexpr int kFrames = 1260;

// Assets/ as built, but Music/ with the guide's lines alone.
void keepOnlyTheGuidesLines(const GameFolder& game) {
    const fs::path assets = fs::path(game.path()) / "Assets";
    const fs::path built = fs::read_symlink(assets);
    fs::remove(assets);
    fs::create_directories(assets / "Music");
    for (const fs::directory_entry& e : fs::directory_iterator(built))
        if (e.path().filename() != "Music") fs::create_directory_symlink(e.path(), assets / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(built / "Music"))
        if (e.path().filename().string().rfind("Tutorial_", 0) == 0)
            fs::create_symlink(e.path(), assets / "Music" / e.path().filename());
}

// The line as the mixer plays it at `rate`: mono raised to the output rate
// by the same interpolation, full scale 1.
std::vector<float> lineAtRate(const mixer::PcmSound& line, int rate) {
    auto at = [&](int64_t i) {
        i = std::clamp<int64_t>(i, 0, int64_t(line.frames) - 1);
        return float(line.samples[std::size_t(i) * std::size_t(line.channels)]) / 32768.0f;
    };
    std::vector<float> out;
    const uint64_t length = line.frames * uint64_t(rate) / uint64_t(line.rate);
    for (uint64_t k = 0; k < length; ++k) {
        const uint64_t p = k * uint64_t(line.rate);
        const int64_t i = int64_t(p / uint64_t(rate));
        const float t = float(p % uint64_t(rate)) / float(rate);
        out.push_back(mixer::hermite(at(i - 1), at(i), at(i + 1), at(i + 2), t));
    }
    return out;
}

struct Heard {
    double gain = 0;         // the recording over the expected, by least squares
    double residual = 0;     // what is left once that is taken away, over the line's energy
    int loudestOutside = 0;  // the loudest sample after the line's end, before the next entry
};

Heard compare(const std::vector<int16_t>& left, uint64_t from, uint64_t to, const std::vector<float>& line) {
    Heard h;
    const uint64_t sounding = std::min<uint64_t>(to - from, line.size());
    double cross = 0, own = 0;
    for (uint64_t k = 0; k < sounding; ++k) {
        const double e = line[k] * 32768.0;
        cross += e * left[from + k];
        own += e * e;
    }
    h.gain = own > 0 ? cross / own : 0;
    double rest = 0;
    for (uint64_t k = 0; k < sounding; ++k) {
        const double d = left[from + k] - h.gain * line[k] * 32768.0;
        rest += d * d;
    }
    h.residual = own > 0 ? rest / (h.gain * h.gain * own) : 1;
    for (uint64_t n = from + sounding; n < to; ++n)
        h.loudestOutside = std::max(h.loudestOutside, std::abs(int(left[n])));
    return h;
}
}  // namespace

TEST(TutorialVoice, EachStepsLineSoundsFromItsFrameUntilTheNextLineCutsIt) {
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    GameFolder game;
    keepOnlyTheGuidesLines(game);
    const std::string recording = game.path() + "/voice.raw";
    EnvVar file("SDL_DISKAUDIOFILE", recording);
    EnvVar noDelay("SDL_DISKAUDIODELAY", "0");  // as fast as the frames come, not at real-time pace
    const GameRun run = game.run({"--level", "LT", "--frames", std::to_string(kFrames), "--fixed-dt", "0.05", "--seed",
                                  "7", "--no-random-incidents", "--no-draw", "--audio-lockstep"},
                                 tutorialscript::tutorialScript(false));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.stats["currentLevel"].asString(), "L1") << "the tutorial was played through";
    const Json::Value& sound = run.stats["sound"];
    ASSERT_TRUE(sound["device"].asBool()) << run.output;
    ASSERT_TRUE(sound.isMember("lockstepStart")) << run.output;
    const int rate = sound["sampleRate"].asInt();
    const uint64_t start = sound["lockstepStart"].asUInt64();
    const auto perFrame = uint64_t(std::llround(kStep * rate));

    // The lines in the order of the steps. Steps 10 to 12 (Tutorial_9_1,
    // _NEW_1, _NEW_2) are not among them: step 9 hides the bubble, and the
    // lease panel's tick goes straight on to step 13.
    const std::vector<std::string> expected = {
        "Tutorial_1",   "Tutorial_2",  "Tutorial_3",  "Tutorial_4",  "Tutorial_5",  "Tutorial_6",  "Tutorial_7",
        "Tutorial_7_1", "Tutorial_8",  "Tutorial_9",  "Tutorial_11", "Tutorial_12", "Tutorial_13", "Tutorial_NEW_3",
        "Tutorial_14",  "Tutorial_15", "Tutorial_16", "Tutorial_18", "Tutorial_19", "Tutorial_20", "Tutorial_21",
        "Tutorial_22",  "Tutorial_24", "Tutorial_25", "Tutorial_26", "Tutorial_27", "Tutorial_28"};
    const Json::Value& spoken = run.stats["tutorialVoice"];
    std::vector<std::string> said;
    for (const Json::Value& l : spoken)
        if (!l["line"].asString().empty()) said.push_back(l["line"].asString());
    EXPECT_EQ(said, expected) << spoken;

    std::vector<int16_t> left;
    {
        const std::vector<uint8_t> bytes = readFileBytes(recording);
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) left.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
    }
    // The recording reaches the last frame's start.
    ASSERT_GE(left.size(), start + perFrame * (kFrames - 1)) << left.size();
    const uint64_t end = start + perFrame * (kFrames - 1);

    // The line of step 1 comes with the press on the bubble (frame 131 of the
    // script), the last stop with the press that ends the tutorial (frame
    // 1191); silence until the first line: nothing else sounds here.
    ASSERT_GE(spoken.size(), 2u);
    const uint64_t first = spoken[0]["clock"].asUInt64();
    ASSERT_GE(first, start);
    EXPECT_EQ(spoken[1]["line"].asString(), "Tutorial_2");
    EXPECT_EQ(spoken[1]["clock"].asUInt64(), start + 131 * perFrame);
    EXPECT_EQ(spoken[spoken.size() - 1]["line"].asString(), "");
    EXPECT_EQ(spoken[spoken.size() - 1]["clock"].asUInt64(), start + 1191 * perFrame);
    int loudest = 0;
    for (uint64_t n = start; n < first; ++n) loudest = std::max(loudest, std::abs(int(left[n])));
    EXPECT_EQ(loudest, 0);

    const double volume = sound["effectVolume"].asDouble();
    for (Json::ArrayIndex i = 0; i < spoken.size(); ++i) {
        const std::string name = spoken[i]["line"].asString();
        const uint64_t from = spoken[i]["clock"].asUInt64();
        const uint64_t to = i + 1 < spoken.size() ? spoken[i + 1]["clock"].asUInt64() : end;
        SCOPED_TRACE(name.empty() ? "the stop at frame " + std::to_string((from - start) / perFrame)
                                  : name + " at frame " + std::to_string((from - start) / perFrame));
        // Said at a frame's start: the clock and the frames agree exactly.
        ASSERT_GE(from, start);
        EXPECT_EQ((from - start) % perFrame, 0u);
        ASSERT_LE(from, to);
        ASSERT_LE(to, left.size());
        if (name.empty()) {
            // A stop: silence until the next line.
            int after = 0;
            for (uint64_t n = from; n < to; ++n) after = std::max(after, std::abs(int(left[n])));
            EXPECT_EQ(after, 0);
            continue;
        }
        mixer::PcmSound pcm;
        std::string why;
        ASSERT_TRUE(mixer::loadWavFile(game.path() + "/Assets/Music/" + name + ".wav", rate, pcm, why)) << why;
        const Heard h = compare(left, from, to, lineAtRate(pcm, rate));
        // The line itself at the effect volume, from its first sample: late
        // by one frame, or with the last line's tail still in it, the
        // residual would be of the order of the line.
        EXPECT_NEAR(h.gain, volume, 0.01 * volume);
        EXPECT_LT(h.residual, 1e-4);
        // Ended before the next entry: silent from its end.
        EXPECT_EQ(h.loudestOutside, 0);
    }
}
