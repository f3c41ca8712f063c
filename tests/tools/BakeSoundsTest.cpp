// The sound baker as the build runs it: the baked files, their levels and
// loops, and what it does with broken sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Probes.h"
#include "bake/Names.h"
#include "bake/Score.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// The tests that use this folder only read it, so the sounds must be baked before they run.
const std::string kMusic = std::string(GAME_DIR) + "/Assets/Music";

// The step between two samples that counts as ordinary in this sound: what
// 99.9 % of its neighbouring pairs stay within.
int ordinaryStep(const std::vector<int16_t>& s) {
    // Needs at least two samples: with fewer there are no steps, and size() - 1 below would wrap
    // round to a huge index. Samples widen to int before the subtraction, so a jump from -32768 to
    // 32767 does not overflow.
    std::vector<int> steps;
    steps.reserve(s.size());
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // Passing over the largest 0.1 % keeps a few sharp attacks from setting the limit. 16000
    // samples give 15999 steps and index 15982, so the 16 largest are ignored.
    return steps[size_t(double(steps.size() - 1) * 0.999)];
}

}  // namespace

TEST(BakedSounds, EveryNameIsBakedAndNothingReachesFullScale) {
    for (auto name : bake::kSoundNames) EXPECT_TRUE(fs::exists(kMusic + "/" + std::string(name) + ".wav")) << name;
    int files = 0;
    // Walks the folder, not the name list, so a .wav that no name stands for has its level checked
    // as well.
    for (const auto& entry : fs::directory_iterator(kMusic)) {
        if (entry.path().extension() != ".wav") continue;
        ++files;
        const probe::Wav w = probe::readWav(entry.path().string());
        ASSERT_TRUE(w.ok) << entry.path();
        ASSERT_FALSE(w.samples.empty()) << entry.path();
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        // At most about -1 dB: full scale (32767 or -32768) would be a clip.
        EXPECT_LT(peak, 29500) << entry.path();
        EXPECT_GT(peak, 300) << entry.path() << " is silent";
    }
    EXPECT_GE(files, int(bake::kSoundNames.size()));
}

TEST(BakedSounds, LoopsJoinWithoutAJump) {
    const std::vector<std::string> loops = {
        "ZiruzoZovoMenuMusic", "ZiruzoZovoBGM", "BGM_Afternoon", "BGM_Night", "BGM_NDP",
        "BGM_Festival",        "Crowd1",        "TrainRunning"};
    for (const std::string& name : loops) {
        const probe::Wav w = probe::readWav(kMusic + "/" + name + ".wav");
        ASSERT_TRUE(w.ok) << name;
        const int join = std::abs(w.samples.back() - w.samples.front());
        EXPECT_LE(join, ordinaryStep(w.samples)) << name;
        // Names beginning with Crowd, and TrainRunning, are held only to the smooth join; the
        // other loops must also last one to two minutes.
        if (name.rfind("Crowd", 0) != 0 && name != "TrainRunning") {
            const double seconds = double(w.samples.size()) / w.rate;
            EXPECT_GE(seconds, 60.0) << name;
            EXPECT_LE(seconds, 120.0) << name;
        }
    }
}

TEST(Synthesiser, ANoteHeldOverTheLoopEndCarriesOnAtItsStart) {
    // Two beats at 60 a minute; the note starts half a beat before the end and
    // rings on. Cut at the end, the join would jump from full level to silence.
    bake::Score score;
    std::string error;
    ASSERT_TRUE(
        bake::parseScore("tempo 60\n"
                         "instrument a wave=sine gain=0.5 attack=0.01 release=0.5 legato=1\n"
                         "part a: r:1.5 a4:0.5\n",
                         "wrap.score", score, error))
        << error;
    // At 60 beats a minute the two beats last 2 s, hence 16000 samples at 8000 a second. The note
    // starts at sample 12000 and its 0.5 s release runs past the end, so the renderer has to carry
    // the rest over to the first samples.
    const bake::Sound sound = bake::renderScore(score, 8000);
    ASSERT_EQ(sound.samples.size(), 16000u);
    float peakStart = 0;
    // The part opens with a rest, so sound in this first quarter second can only be the release
    // carried over.
    for (size_t i = 0; i < 2000; ++i) peakStart = std::max(peakStart, std::fabs(sound.samples[i]));
    EXPECT_GT(peakStart, 0.1f);  // the release is heard at the start
    std::vector<int16_t> s;
    // Scaled to 16 bits because ordinaryStep compares such samples; levels must lie within -1 to 1
    // to fit.
    for (float f : sound.samples) s.push_back(int16_t(std::lround(f * 32767)));
    EXPECT_LE(std::abs(s.back() - s.front()), ordinaryStep(s));
}

TEST(SoundBaker, BadSourcesStopTheBakeNamingFileAndLine) {
    ScratchFolder folder;
    struct Case {
        const char* what;
        const char* mode;
        const char* file;
        std::string text;
        std::string expected;
    };
    const std::string lead = "instrument a wave=sine\n";
    const std::vector<Case> cases = {
        {"unknown note", "music", "bad.score", lead + "part a: c5:1 h5:1\n", "bad.score:2"},
        {"parts of unequal length", "music", "bad.score", lead + "instrument b wave=saw\npart a: c5:1\npart b: c5:2\n",
         "every part must fill the loop"},
        {"part without instrument", "music", "bad.score", lead + "part z: c5:1\n", "no instrument"},
        {"phrase inside itself", "music", "bad.score", lead + "phrase p: c5:1 p\npart a: p\n", "contains itself"},
        {"unknown wave", "music", "bad.score", "instrument a wave=banjo\npart a: c5:1\n", "bad.score:1"},
        {"feedback that never dies", "music", "bad.score", "instrument a wave=sine echo=0.2 feedback=1\npart a: c5:1\n",
         "feedback"},
        {"no part", "music", "bad.score", lead, "no part"},
        {"recipe without length", "effect", "bad.sfx", "tone freq=440\n", "no length"},
        {"recipe with unknown setting", "effect", "bad.sfx", "length 1\ntone freq=440 loudness=3\n", "bad.sfx:2"},
        {"tone without pitch", "effect", "bad.sfx", "length 1\ntone wave=sine\n", "freq"},
        {"line for an unknown speaker", "voices", "bad.txt", "Tutorial_1 nobody: Hello\n", "bad.txt:1"},
        {"missing source", "music", "absent.score", "", "absent.score: missing"},
    };
    for (const Case& c : cases) {
        // Cases share file names, so an earlier source is removed first. An empty text then leaves
        // no file at all, which the missing source case needs.
        fs::remove(c.file);
        if (!c.text.empty()) std::ofstream(c.file) << c.text;
        fs::create_directories("out");
        const std::string target = std::string(c.mode) == "voices" ? "out" : "out/x.wav";
        std::string output;
        const int status =
            probe::run(std::string(BAKE_SOUNDS_EXE) + " " + c.mode + " " + c.file + " " + target, output);
        // A baker killed by a signal gives -1 and passes here too; the expected text below tells a
        // proper refusal from a crash.
        EXPECT_NE(status, 0) << c.what;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ": " << output;
        EXPECT_FALSE(fs::exists("out/x.wav")) << c.what;
    }
}
