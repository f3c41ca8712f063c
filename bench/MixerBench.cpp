// The mixer's cost: one 1024-frame stereo buffer with 8, 32 and 128 channels
// playing, as the audio device asks for it. Half of the channels fade, since
// a fade takes the per-frame gain path. The sounds are held as stereo at the
// output rate (0), mono at the output rate (1), or mono at 44.1 kHz (2), the
// form of the game's own files, raised to 48 kHz as they are mixed. The
// same buffer passed unheard (advance, as a headless game does). And the
// first play of a sound read on its first play: the game's largest effect,
// 8 s of mono at 44.1 kHz, read from its file on the game's thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/mixer/Mixer.h"

static void BM_MixOneBuffer(benchmark::State& state) {
    const int channels = int(state.range(0));
    const int form = int(state.range(1));
    mixer::System system;
    system.init(1024, mixer::Output::Offline, 48000);
    // Ten seconds of noise-like samples, looped: every channel reads its own spot.
    const int rate = form == 2 ? 44100 : 48000, width = form == 0 ? 2 : 1;
    const uint64_t frames = 10 * uint64_t(rate);
    std::vector<int16_t> samples(uint64_t(width) * frames);
    uint32_t x = 12345;
    for (int16_t& s : samples) {
        x = x * 1664525u + 1013904223u;
        s = int16_t(x >> 16);
    }
    mixer::Sound sound;
    system.createSoundFromSamples(samples.data(), frames, width, rate, sound);
    mixer::ChannelGroup group;
    system.createChannelGroup(group);
    std::vector<float> out(2 * 1024);
    for (int i = 0; i < channels; ++i) {
        mixer::Channel c;
        system.playSound(sound, i % 2 ? &group : nullptr, false, c);
        c.setMode(mixer::Mode::LoopNormal);
        c.setVolume(0.5f);
        system.render(out.data(), 37);  // stagger the positions
        if (i % 2) {
            uint64_t now = 0;
            c.getDSPClock(nullptr, &now);
            c.addFadePoint(now, 1.0f);
            c.addFadePoint(now + 1000000000ull, 0.0f);  // a fade that outlasts the run
        }
    }
    const bool heard = state.range(2) == 1;
    for (auto _ : state) {
        if (heard)
            system.render(out.data(), 1024);
        else
            system.advance(1024);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["channels"] = channels;
    state.counters["form"] = form;
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixOneBuffer)
    ->ArgsProduct({{8, 32, 128}, {0, 1, 2}, {1, 0}})
    ->ArgNames({"channels", "form", "heard"})
    ->Unit(benchmark::kMicrosecond);

namespace {
void put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xff));
}
}  // namespace

static void BM_FirstPlay(benchmark::State& state) {
    const uint32_t rate = 44100, frames = 8 * rate;
    const std::string path = (std::filesystem::temp_directory_path() / "tunnelrush-first-play.wav").string();
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write("RIFF", 4);
        put(f, 36 + 2 * frames, 4);
        f.write("WAVEfmt ", 8);
        put(f, 16, 4);
        put(f, 1, 2);
        put(f, 1, 2);
        put(f, rate, 4);
        put(f, 2 * rate, 4);
        put(f, 2, 2);
        put(f, 16, 2);
        f.write("data", 4);
        put(f, 2 * frames, 4);
        uint32_t x = 12345;
        for (uint32_t i = 0; i < frames; ++i) {
            x = x * 1664525u + 1013904223u;
            put(f, x >> 16, 2);
        }
    }
    mixer::System system;
    system.init(64, mixer::Output::Offline, 48000);
    system.setReadOnFirstPlay(true);
    for (auto _ : state) {
        state.PauseTiming();
        mixer::Sound sound;
        if (system.createSound(path, sound) != mixer::Result::Ok) state.SkipWithError("the file did not load");
        state.ResumeTiming();
        mixer::Channel channel;
        system.playSound(sound, nullptr, false, channel);
        state.PauseTiming();
        sound.release();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_FirstPlay)->Unit(benchmark::kMillisecond);
