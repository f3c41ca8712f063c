// The mixer's cost: one 1024-frame stereo buffer with 8, 32 and 128 channels
// playing, as the audio device asks for it. Half of the channels fade, since
// a fade takes the per-frame gain path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/mixer/Mixer.h"

static void BM_MixOneBuffer(benchmark::State& state) {
    const int channels = int(state.range(0));
    mixer::System system;
    system.init(1024, mixer::Output::Offline, 48000);
    // Ten seconds of noise-like stereo, looped: every channel reads its own spot.
    const uint64_t frames = 480000;
    std::vector<int16_t> samples(2 * frames);
    uint32_t x = 12345;
    for (int16_t& s : samples) {
        x = x * 1664525u + 1013904223u;
        s = int16_t(x >> 16);
    }
    mixer::Sound sound;
    system.createSoundFromFrames(samples.data(), frames, sound);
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
    for (auto _ : state) {
        system.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["channels"] = channels;
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixOneBuffer)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
