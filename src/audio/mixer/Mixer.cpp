// The mixer. Sections of this file:
//   [slots]    the records behind the handles: sounds, groups, channels, fade points
//   [gains]    fade gains per sample and the vectorised inner mixing loops
//   [impl]     System::Impl: the slot tables, the clock, mixing a block, the
//              SDL device callback and the device itself
//   [system]   System: init and close, groups, sounds, play, update, offline render
//   [sound]    Sound
//   [group]    ChannelGroup
//   [channel]  Channel: pause, volume, stop, loop, group, fade points, delay
#include "audio/mixer/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

#include "audio/mixer/WavReader.h"

namespace mixer {

// ----------------------------------------------------------------- [slots]
namespace {

// Frames mixed in one pass; the device's buffers are cut into blocks of this.
constexpr int kBlockFrames = 1024;
// A channel that collects more future fade points than this is misused.
constexpr std::size_t kMaxFadePoints = 256;
// Slot 0 of the groups, made by init() and refused by ChannelGroup::release(). Channels started
// without a group play in it, and its pause and volume apply to the channels of the other groups
// too.
constexpr uint32_t kMaster = 0;

struct FadePoint {
    uint64_t clock;
    float volume;
};

struct SoundSlot {
    uint32_t generation = 0;
    bool inUse = false;
    // Null while an on-demand sound is not held.
    std::unique_ptr<PcmSound> pcm;
    // What the file holds, known from load on, held or not.
    uint64_t frames = 0;
    int rate = 0;
    int channels = 2;
    // On demand: read from `path` when played, let go when `users` is 0,
    // unless `keepOnceRead`: then held from its first play on.
    bool onDemand = false;
    bool keepOnceRead = false;
    std::string path;
    // Channels that point at `pcm`, paused ones included. start() adds one and freeChannel() takes
    // it off; update() may drop the samples only at 0, or a channel would read freed memory.
    uint32_t users = 0;
};

// Pause and volume are read afresh for each block in mixChannel(), so a change reaches channels
// that already play from the next block on.
struct GroupSlot {
    uint32_t generation = 0;
    bool inUse = false;
    bool paused = false;
    float volume = 1.0f;
};

// One playing or paused voice. The slot stays in use until the sound ends, the channel is stopped
// or its sound is released; pausing does not give it back. Slots are reused, so a field added here
// must also be reset in System::Impl::start().
struct ChannelSlot {
    uint32_t generation = 0;
    bool inUse = false;
    // Where this channel stands in Impl::active, so that freeChannel() can take it out without a
    // search; -1 while the slot is free.
    int32_t activeIndex = -1;
    uint32_t sound = 0;
    // Borrowed from the SoundSlot, whose `users` count keeps it alive. It stays valid when the
    // sounds vector grows, since that moves the unique_ptr and not the object it points to.
    const PcmSound* pcm = nullptr;
    // In frames of the sound; `phase` is the part of a frame past it, in
    // units of 1/(output rate), when the sound's rate is lower.
    uint64_t position = 0;
    uint32_t phase = 0;
    bool paused = false;
    float volume = 1.0f;
    Mode mode = Mode::Default;
    // Repeats still to come: -1 for endless, 0 for none. It counts only in Mode::LoopNormal, so
    // the starting pair of Default and -1 plays once.
    int loopCount = -1;
    uint32_t group = kMaster;
    // Sorted by clock with no clock twice. addFadePoint() keeps it so, and the divisions in
    // fadeAt() and fillGains() rely on it.
    std::vector<FadePoint> fades;
    // Both times are values of the mixer's clock. Before startClock the channel is silent and its
    // position stands still; an endClock of 0 means that no end is set.
    uint64_t startClock = 0;
    uint64_t endClock = 0;
    bool stopAtEnd = true;
};

// ----------------------------------------------------------------- [gains]

// The fade gain at clock t: linear between points, flat outside them.
float fadeAt(const std::vector<FadePoint>& fades, uint64_t t) {
    // No points means no fade, hence full gain. Past the two tests below, t lies strictly between
    // the first and the last clock, so there are at least two points and the search stops inside
    // the vector. With points (1000, 0) and (2000, 1), t = 1250 gives x = 0.25 and a gain of 0.25.
    if (fades.empty()) return 1.0f;
    if (t <= fades.front().clock) return fades.front().volume;
    if (t >= fades.back().clock) return fades.back().volume;
    std::size_t i = 1;
    while (fades[i].clock <= t) ++i;
    const FadePoint& a = fades[i - 1];
    const FadePoint& b = fades[i];
    double x = double(t - a.clock) / double(b.clock - a.clock);
    return float(double(a.volume) + (double(b.volume) - double(a.volume)) * x);
}

// The gains of frames [begin, end) of a block starting at clock t0, one per
// sample (left and right alike), walking the fade's linear pieces.
void fillGains(const std::vector<FadePoint>& fades, uint64_t t0, int begin, int end, float base, float* gains) {
    // `fades` must not be empty. For t0 = 1000, frames 0 to 1024 and points (1256, 0) and (1512,
    // 1), the pieces are frames 0 to 255 at gain 0, 256 to 511 rising by 1/256 a frame, and 512 to
    // 1023 at gain 1. `i` is kept from piece to piece because t only grows.
    std::size_t i = 0;
    int f = begin;
    while (f < end) {
        const uint64_t t = t0 + uint64_t(f);
        int until = end;
        double at = 0.0, slope = 0.0;
        if (t < fades.front().clock) {
            // The difference is cut to `end` in 64 bits before the cast, as the distance to a
            // point far ahead may not fit an int.
            until = int(std::min<uint64_t>(uint64_t(end), fades.front().clock - t0));
            at = fades.front().volume;
        } else if (t >= fades.back().clock) {
            at = fades.back().volume;
        } else {
            while (fades[i + 1].clock <= t) ++i;
            const FadePoint& a = fades[i];
            const FadePoint& b = fades[i + 1];
            until = int(std::min<uint64_t>(uint64_t(end), b.clock - t0));
            slope = (double(b.volume) - double(a.volume)) / double(b.clock - a.clock);
            at = double(a.volume) + slope * double(t - a.clock);
        }
        // Within one block the offset from `at` stays small, so float
        // steps are exact enough; each block starts again from the double.
        const float first = base * float(at), step = base * float(slope);
        // Indexed by the frame within the block, not from `begin`; play() reads the buffer with
        // the same offset.
        float* out = gains + 2 * f;
        const int n = until - f;
        int k = 0;
        for (; k + 4 <= n; k += 4)
            for (int j = 0; j < 4; ++j) {
                float g = first + step * float(k + j);
                out[2 * (k + j)] = g;
                out[2 * (k + j) + 1] = g;
            }
        for (; k < n; ++k) out[2 * k] = out[2 * k + 1] = first + step * float(k);
        f = until;
    }
}

// The inner loops, written in whole groups of eight so that the compiler
// turns them into vector code at the default optimisation level.
void mixConstant(float* __restrict out, const int16_t* __restrict in, float gain, int count) {
    // `count` is in samples, so stereo callers pass twice the number of frames. The second loop
    // takes the up to seven samples left over: 20 samples make two groups and four singles.
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int j = 0; j < 8; ++j) out[i + j] += float(in[i + j]) * gain;
    for (; i < count; ++i) out[i] += float(in[i]) * gain;
}

void mixScaled(float* __restrict out, const int16_t* __restrict in, const float* __restrict gains, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int j = 0; j < 8; ++j) out[i + j] += float(in[i + j]) * gains[i + j];
    for (; i < count; ++i) out[i] += float(in[i]) * gains[i];
}

// One mono sample to both sides; `frames` frames.
void mixMonoConstant(float* __restrict out, const int16_t* __restrict in, float gain, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float v = float(in[i]) * gain;
        out[2 * i] += v;
        out[2 * i + 1] += v;
    }
}

void mixMonoScaled(float* __restrict out, const int16_t* __restrict in, const float* __restrict gains, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float v = float(in[i]);
        out[2 * i] += v * gains[2 * i];
        out[2 * i + 1] += v * gains[2 * i + 1];
    }
}

// Stereo frames already converted to floats (at the 16-bit scale).
void mixFloatConstant(float* __restrict out, const float* __restrict in, float gain, int count) {
    for (int i = 0; i < count; ++i) out[i] += in[i] * gain;
}

void mixFloatScaled(float* __restrict out, const float* __restrict in, const float* __restrict gains, int count) {
    for (int i = 0; i < count; ++i) out[i] += in[i] * gains[i];
}

// `frames` stereo frames of a sound at a lower rate than the output's, from
// the channel's position on, into `out` at the 16-bit scale; the position
// and phase move on. A sound that goes on past its end (a loop) takes its
// neighbours across the end from its start and before its start from its
// end, so the wrap point is interpolated like any other; one that ends holds
// its first and last samples.
void resample(const PcmSound& s, uint64_t& position, uint32_t& phase, int outputRate, bool wraps, float* out,
              int frames) {
    const int ch = s.channels;
    const int16_t* d = s.samples.data();
    const auto count = int64_t(s.frames);
    const float toFraction = 1.0f / float(outputRate);
    auto at = [&](int64_t i, int c) {
        // % keeps the sign of a negative index, so the count is added before the second remainder:
        // with 100 frames, -1 becomes 99 and 101 becomes 1. Clamped instead, the same two become 0
        // and 99.
        if (i < 0 || i >= count) i = wraps ? ((i % count) + count) % count : std::clamp<int64_t>(i, 0, count - 1);
        return float(d[i * ch + c]);
    };
    for (int k = 0; k < frames; ++k) {
        const auto i = int64_t(position);
        const float t = float(phase) * toFraction;
        float left, right;
        // The four neighbours from i - 1 to i + 2 lie inside the sound here, so they are read
        // directly; only near the ends is the slower lambda with its bounds check needed.
        if (i >= 1 && i + 2 < count) {
            const int16_t* p = d + (i - 1) * ch;
            left = hermite(p[0], p[ch], p[2 * ch], p[3 * ch], t);
            right = ch == 2 ? hermite(p[1], p[3], p[5], p[7], t) : left;
        } else {
            left = hermite(at(i - 1, 0), at(i, 0), at(i + 1, 0), at(i + 2, 0), t);
            right = ch == 2 ? hermite(at(i - 1, 1), at(i, 1), at(i + 1, 1), at(i + 2, 1), t) : left;
        }
        out[2 * k] = left;
        out[2 * k + 1] = right;
        // `phase` is a whole number, so no rounding error builds up over a long sound. From 22050
        // to 44100 Hz it runs 0, then 22050, then 44100, which goes back to 0 and moves the
        // position on by one frame.
        phase += uint32_t(s.rate);
        while (phase >= uint32_t(outputRate)) {
            phase -= uint32_t(outputRate);
            ++position;
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ [impl]

struct System::Impl {
    // Guards the slots, the clock and the buffers against the device callback, which runs on SDL's
    // own thread. It is not recursive: code that holds it must not call a public method that locks
    // it again.
    mutable std::mutex mutex;
    bool initialised = false;
    Output output = Output::Offline;
    int rate = 48000;
    SDL_AudioDeviceID device = 0;
    bool audioSubsystem = false;
    std::string deviceError;

    // Output frames mixed since init(). It runs on through pauses, so fades and delays, which are
    // given in its units, pass even while a channel or group is silent.
    uint64_t clock = 0;
    // Every slot handed out takes the next number, so no two handles that were
    // ever given out share one, even across close and init.
    uint32_t lastGeneration = 0;

    std::vector<ChannelSlot> channels;
    // Used as a stack: the slot freed last is handed out first.
    std::vector<uint32_t> freeChannels;
    // Slots in use, paused ones included, in no fixed order, since freeChannel() fills a gap with
    // the last entry.
    std::vector<uint32_t> active;
    std::vector<GroupSlot> groups;
    std::vector<SoundSlot> sounds;

    std::vector<float> mixBuffer;
    std::vector<float> gainBuffer;
    std::vector<float> sourceBuffer;  // a channel's frames converted to the output format
    double onDemandSeconds = System::kOnDemandSeconds;
    bool readOnFirstPlay = false;

    // The device's hold: while `held`, the callback mixes no further than
    // `holdAt` and waits there. `moved` is told whenever the clock or the
    // hold changes.
    bool held = false;
    uint64_t holdAt = 0;
    std::condition_variable moved;

    // The silent clock used when no device could be opened.
    std::chrono::steady_clock::time_point lastUpdate;
    double pendingFrames = 0.0;

    uint32_t nextGeneration() {
        // 0 is left out when the counter wraps, as it is the generation of a slot that was not
        // handed out yet.
        if (++lastGeneration == 0) ++lastGeneration;
        return lastGeneration;
    }

    void freeChannel(uint32_t index) {
        ChannelSlot& c = channels[index];
        // The last active entry takes the place of the freed one and learns its new index. When
        // this channel is itself the last, `moved` is this channel, so its activeIndex must be set
        // to -1 after the swap and not before. The caller holds the lock and passes a channel in
        // use; with an activeIndex of -1 the write would fall outside `active`.
        int32_t at = c.activeIndex;
        uint32_t moved = active.back();
        active[std::size_t(at)] = moved;
        channels[moved].activeIndex = at;
        active.pop_back();
        c.inUse = false;
        c.activeIndex = -1;
        c.pcm = nullptr;
        // The samples stay: update() lets them go on the game's thread, so
        // the device thread never frees.
        if (c.sound < sounds.size() && sounds[c.sound].users > 0) --sounds[c.sound].users;
        c.fades.clear();  // keeps its capacity: the device thread never frees
        freeChannels.push_back(index);
    }

    // Mixes the frames [begin, end) of this block; false when the sound ran out.
    bool play(ChannelSlot& c, float* out, int begin, int end, float base) {
        const PcmSound& s = *c.pcm;
        const uint64_t t0 = clock;
        // The gain varies only when these frames overlap the span from the first to the last
        // point. Otherwise it is flat, so the value at `begin` holds for the whole run and the
        // constant loops can be used.
        const bool fading = c.fades.size() >= 2 && t0 + uint64_t(begin) < c.fades.back().clock &&
                            t0 + uint64_t(end) > c.fades.front().clock;
        const float constant = base * fadeAt(c.fades, t0 + uint64_t(begin));
        if (fading) fillGains(c.fades, t0, begin, end, base, gainBuffer.data());
        // Asked anew each time, since loopCount falls at each wrap. An empty sound must not count
        // as looping, or the loop below would make no progress.
        auto loops = [&] { return c.mode == Mode::LoopNormal && c.loopCount != 0 && s.frames > 0; };
        const bool converts = s.rate != rate;
        int f = begin;
        while (f < end) {
            // A wrap is handled inside the block, so a loop joins on without a gap. A loopCount of
            // 2 goes to 1 and then to 0, which makes three passes through the sound in all.
            if (c.position >= s.frames) {
                if (!loops()) return false;
                c.position -= s.frames;
                if (c.loopCount > 0) --c.loopCount;
            }
            const float* gains = gainBuffer.data() + 2 * f;
            int n = 0;
            if (!converts) {
                n = int(std::min<uint64_t>(uint64_t(end - f), s.frames - c.position));
                const int16_t* in = s.samples.data() + uint64_t(s.channels) * c.position;
                if (s.channels == 2) {
                    if (fading)
                        mixScaled(out + 2 * f, in, gains, 2 * n);
                    else
                        mixConstant(out + 2 * f, in, constant, 2 * n);
                } else if (fading) {
                    mixMonoScaled(out + 2 * f, in, gains, n);
                } else {
                    mixMonoConstant(out + 2 * f, in, constant, n);
                }
                c.position += uint64_t(n);
            } else {
                // Output frames until the position reaches the sound's end.
                const uint64_t left = (s.frames - c.position) * uint64_t(rate) - c.phase;
                // Rounded up, so that an output frame starting just before the sound's end is
                // still made. From 24000 to 48000 Hz, 100 source frames left at phase 0 give 200
                // output frames, and at phase 24000 they give 199. The result is at least 1 here,
                // so the loop moves on.
                const uint64_t untilEnd = (left + uint64_t(s.rate) - 1) / uint64_t(s.rate);
                n = int(std::min<uint64_t>(uint64_t(end - f), untilEnd));
                resample(s, c.position, c.phase, rate, loops(), sourceBuffer.data(), n);
                if (fading)
                    mixFloatScaled(out + 2 * f, sourceBuffer.data(), gains, 2 * n);
                else
                    mixFloatConstant(out + 2 * f, sourceBuffer.data(), constant, 2 * n);
            }
            f += n;
        }
        // A sound that ran out exactly on the last frame is reported as over now, so its channel
        // is freed without waiting for another block.
        return c.position < s.frames || loops();
    }

    // What play() does to the channel over frames [begin, end), without a
    // sample read or summed: the position, phase and loop count move on to
    // exactly where mixing would leave them. False when the sound ran out.
    bool skip(ChannelSlot& c, int begin, int end) const {
        const PcmSound& s = *c.pcm;
        auto loops = [&] { return c.mode == Mode::LoopNormal && c.loopCount != 0 && s.frames > 0; };
        const bool converts = s.rate != rate;
        int f = begin;
        while (f < end) {
            if (c.position >= s.frames) {
                if (!loops()) return false;
                c.position -= s.frames;
                if (c.loopCount > 0) --c.loopCount;
            }
            int n = 0;
            if (!converts) {
                n = int(std::min<uint64_t>(uint64_t(end - f), s.frames - c.position));
                c.position += uint64_t(n);
            } else {
                const uint64_t left = (s.frames - c.position) * uint64_t(rate) - c.phase;
                const uint64_t untilEnd = (left + uint64_t(s.rate) - 1) / uint64_t(s.rate);
                n = int(std::min<uint64_t>(uint64_t(end - f), untilEnd));
                // resample() adds the sound's rate to the phase once a frame
                // and carries whole output rates into the position: n steps at once.
                const uint64_t phase = uint64_t(c.phase) + uint64_t(n) * uint64_t(s.rate);
                c.position += phase / uint64_t(rate);
                c.phase = uint32_t(phase % uint64_t(rate));
            }
            f += n;
        }
        return c.position < s.frames || loops();
    }

    // One channel's share of a block; false when the channel has ended.
    // Without `out` nothing is mixed: the channel only moves on (skip).
    bool mixChannel(ChannelSlot& c, float* out, int frames) {
        const uint64_t t0 = clock;
        int end = frames;
        bool endsHere = false;
        if (c.endClock != 0 && c.endClock - std::min(c.endClock, t0) <= uint64_t(frames)) {
            end = int(c.endClock > t0 ? c.endClock - t0 : 0);
            endsHere = true;
        }
        int begin = c.startClock > t0 ? int(std::min<uint64_t>(c.startClock - t0, uint64_t(end))) : 0;
        const GroupSlot& g = groups[c.group];
        bool alive = true;
        if (!c.paused && !g.paused && !groups[kMaster].paused && begin < end) {
            float base = c.volume * (c.group == kMaster ? 1.0f : g.volume) * groups[kMaster].volume / 32768.0f;
            alive = out ? play(c, out, begin, end, base) : skip(c, begin, end);
        }
        // Points the clock has passed are dropped, keeping the last of them:
        // it holds the gain until the next point.
        const uint64_t after = t0 + uint64_t(frames);
        std::size_t passed = 0;
        while (passed + 1 < c.fades.size() && c.fades[passed + 1].clock <= after) ++passed;
        if (passed) c.fades.erase(c.fades.begin(), c.fades.begin() + std::ptrdiff_t(passed));
        if (alive && endsHere) {
            if (c.stopAtEnd) return false;
            c.paused = true;
            c.endClock = 0;
        }
        return alive;
    }

    // Without `out`, the block passes unheard: every channel moves on as
    // mixing would move it, and nothing is summed.
    void mixBlock(float* out, int frames) {
        if (out) std::fill(out, out + 2 * frames, 0.0f);
        // Backwards, so that a channel removed here swaps in one already mixed.
        for (std::size_t k = active.size(); k-- > 0;) {
            uint32_t index = active[k];
            if (!mixChannel(channels[index], out, frames)) freeChannel(index);
        }
        clock += uint64_t(frames);
    }

    void mix(float* out, int frames) {
        while (frames > 0) {
            int n = std::min(frames, kBlockFrames);
            mixBlock(out, n);
            out += 2 * n;
            frames -= n;
        }
    }

    static void deviceCallback(void* user, Uint8* stream, int length) {
        Impl& m = *static_cast<Impl*>(user);
        int16_t* out = reinterpret_cast<int16_t*>(stream);
        int frames = length / int(2 * sizeof(int16_t));
        std::unique_lock<std::mutex> lock(m.mutex);
        while (frames > 0) {
            // Held: the buffer is filled up to the hold, then the rest waits
            // for the game to move the hold on (or let go of it).
            if (m.held && m.clock >= m.holdAt) {
                m.moved.wait(lock, [&m] { return !m.held || m.clock < m.holdAt; });
                continue;
            }
            int n = std::min(frames, kBlockFrames);
            if (m.held) n = int(std::min<uint64_t>(uint64_t(n), m.holdAt - m.clock));
            m.mixBlock(m.mixBuffer.data(), n);
            m.moved.notify_all();
            for (int i = 0; i < 2 * n; ++i)
                out[i] =
                    int16_t(std::clamp(std::nearbyint(m.mixBuffer[std::size_t(i)] * 32768.0f), -32768.0f, 32767.0f));
            out += 2 * n;
            frames -= n;
        }
    }

    // On failure `device` is 0 and the reason is kept in deviceError; init() goes on regardless.
    void openDevice(int wantedRate) {
        // Set before the subsystem starts, so that SDL installs no handlers of its own for the
        // interrupt and termination signals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            deviceError = SDL_GetError();
            return;
        }
        audioSubsystem = true;
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = wantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kBlockFrames;
        want.callback = &Impl::deviceCallback;
        want.userdata = this;
        // Only the frequency may differ from what was asked for. SDL converts the format and the
        // channel count itself, so the callback can rely on 16-bit stereo.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device == 0) {
            deviceError = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioSubsystem = false;
            return;
        }
        // The clock, the fades and the resampling count in the rate the device gave, which may not
        // be the one wanted.
        rate = have.freq;
    }

    // Starts a channel on a sound whose samples are held; under the lock.
    Result start(uint32_t soundIndex, const ChannelGroup* group, bool paused, Channel& channel, System* system);

    // Turns a handle's numbers into a slot, or null when the handle is stale: the slot is free, or
    // belongs to a newer channel with another generation. The caller must hold the lock for as
    // long as it uses the pointer. The two lookups below work alike.
    ChannelSlot* channel(uint32_t index, uint32_t generation) {
        if (!initialised || index >= channels.size()) return nullptr;
        ChannelSlot& c = channels[index];
        return c.inUse && c.generation == generation ? &c : nullptr;
    }
    GroupSlot* group(uint32_t index, uint32_t generation) {
        if (!initialised || index >= groups.size()) return nullptr;
        GroupSlot& g = groups[index];
        return g.inUse && g.generation == generation ? &g : nullptr;
    }
    SoundSlot* sound(uint32_t index, uint32_t generation) {
        if (!initialised || index >= sounds.size()) return nullptr;
        SoundSlot& s = sounds[index];
        return s.inUse && s.generation == generation ? &s : nullptr;
    }
};

namespace {

// Finds the slot and runs `f` under one hold of the lock, so the device thread cannot free the
// channel in between. What `f` returns becomes the result of the call.
template <class F>
Result withChannel(System::Impl* m, uint32_t index, uint32_t generation, F&& f) {
    if (!m) return Result::InvalidHandle;
    std::lock_guard<std::mutex> lock(m->mutex);
    ChannelSlot* c = m->channel(index, generation);
    if (!c) return Result::InvalidHandle;
    return f(*m, *c);
}

template <class F>
Result withGroup(System::Impl* m, uint32_t index, uint32_t generation, F&& f) {
    if (!m) return Result::InvalidHandle;
    std::lock_guard<std::mutex> lock(m->mutex);
    GroupSlot* g = m->group(index, generation);
    if (!g) return Result::InvalidHandle;
    return f(*m, *g);
}

// NaN would slip through the std::max that the setters use, and one such volume would spoil the
// sum of the whole block.
bool badVolume(float v) { return !std::isfinite(v); }

}  // namespace

// ---------------------------------------------------------------- [system]

System::System() : impl_(std::make_unique<Impl>()) {}

// close() returns NotReady and changes nothing if the mixer is not running, so an earlier explicit
// close() does no harm.
System::~System() { close(); }

// A second call without close() in between is refused. A missing audio device is no failure: the
// result is Ok with `device` at 0, and update() then keeps the time.
Result System::init(int maxChannels, Output output, int sampleRate) {
    if (maxChannels <= 0 || sampleRate < 1000 || sampleRate > 384000) return Result::InvalidParam;
    Impl& m = *impl_;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (m.initialised) return Result::InvalidParam;
        m.output = output;
        m.rate = sampleRate;
        m.clock = 0;
        m.channels.assign(std::size_t(maxChannels), ChannelSlot{});
        m.freeChannels.clear();
        // Pushed from the highest number down, so that slot 0 is the first one taken from the
        // back.
        for (int i = maxChannels; i-- > 0;) m.freeChannels.push_back(uint32_t(i));
        m.active.clear();
        // Room for as many entries as there are channels, so start() does not have to reallocate
        // the list.
        m.active.reserve(std::size_t(maxChannels));
        m.groups.assign(1, GroupSlot{});
        m.groups[kMaster].inUse = true;
        m.groups[kMaster].generation = m.nextGeneration();
        m.sounds.clear();
        m.mixBuffer.assign(2 * kBlockFrames, 0.0f);
        m.gainBuffer.assign(2 * kBlockFrames, 0.0f);
        m.sourceBuffer.assign(2 * kBlockFrames, 0.0f);
        m.deviceError.clear();
        m.lastUpdate = std::chrono::steady_clock::now();
        m.pendingFrames = 0.0;
        // A device opens paused: SDL does not call back until it is
        // unpaused, so opening it under the lock cannot wait on the callback.
        // The rate it gives is fixed before any sound is converted.
        if (output == Output::Device) m.openDevice(sampleRate);
        m.initialised = true;
    }
    // The callbacks begin here, once the tables and buffers are set up and the lock is free.
    if (m.device) SDL_PauseAudioDevice(m.device, 0);
    return Result::Ok;
}

Result System::close() {
    Impl& m = *impl_;
    // The device thread may be waiting for the lock: close it without holding it.
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (!m.initialised) return Result::NotReady;
        device = m.device;
        // A held device thread is let go, or closing would wait on it forever.
        m.held = false;
    }
    m.moved.notify_all();
    if (device) SDL_CloseAudioDevice(device);
    if (m.audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::vector<SoundSlot> sounds;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        m.device = 0;
        m.audioSubsystem = false;
        m.initialised = false;
        m.channels.clear();
        m.freeChannels.clear();
        m.active.clear();
        m.groups.clear();
        sounds.swap(m.sounds);
    }
    return Result::Ok;
}

bool System::initialised() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->initialised;
}

bool System::deviceOpen() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->device != 0;
}

std::string System::deviceError() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->deviceError;
}

Result System::getSoftwareFormat(int& sampleRate) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->initialised) return Result::NotReady;
    sampleRate = impl_->rate;
    return Result::Ok;
}

Result System::getMasterChannelGroup(ChannelGroup& group) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->initialised) return Result::NotReady;
    group.system_ = this;
    group.index_ = kMaster;
    group.generation_ = impl_->groups[kMaster].generation;
    return Result::Ok;
}

Result System::createChannelGroup(ChannelGroup& group) {
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised) return Result::NotReady;
    // The search starts past the master group and reuses a released slot before the vector grows.
    std::size_t index = 1;
    while (index < m.groups.size() && m.groups[index].inUse) ++index;
    if (index == m.groups.size()) m.groups.emplace_back();
    GroupSlot& g = m.groups[index];
    g = GroupSlot{};
    g.inUse = true;
    g.generation = m.nextGeneration();
    group.system_ = this;
    group.index_ = uint32_t(index);
    group.generation_ = g.generation;
    return Result::Ok;
}

namespace {
// `index` and `generation` are written only on success, so a failure leaves the caller's handle as
// it was. The running state is tested again here, because createSound() reads its file without the
// lock and the mixer may have been closed meanwhile.
Result addSound(System::Impl& m, SoundSlot&& slot, uint32_t& index, uint32_t& generation) {
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised) return Result::NotReady;
    std::size_t i = 0;
    while (i < m.sounds.size() && m.sounds[i].inUse) ++i;
    if (i == m.sounds.size()) m.sounds.emplace_back();
    SoundSlot& s = m.sounds[i];
    s = std::move(slot);
    s.inUse = true;
    s.generation = m.nextGeneration();
    index = uint32_t(i);
    generation = s.generation;
    return Result::Ok;
}

Result addSound(System::Impl& m, std::unique_ptr<PcmSound> pcm, uint32_t& index, uint32_t& generation) {
    SoundSlot slot;
    slot.frames = pcm->frames;
    slot.rate = pcm->rate;
    slot.channels = pcm->channels;
    slot.pcm = std::move(pcm);
    return addSound(m, std::move(slot), index, generation);
}
}  // namespace

Result System::createSound(const std::string& path, Sound& sound, std::string* why) {
    int rate = 0;
    if (getSoftwareFormat(rate) != Result::Ok) return Result::NotReady;
    double onDemandSeconds = 0;
    bool firstPlay = false;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        onDemandSeconds = impl_->onDemandSeconds;
        firstPlay = impl_->readOnFirstPlay;
    }
    // Reading and conversion run outside the lock: the device keeps mixing.
    // The shape comes first, so a long sound is never converted only to be
    // dropped.
    auto pcm = std::make_unique<PcmSound>();
    std::string reason;
    bool ok = loadWavFile(path, rate, *pcm, reason, false);
    const bool longSound = ok && double(pcm->frames) > onDemandSeconds * double(pcm->rate);
    const bool onDemand = ok && (longSound || firstPlay);
    if (ok && !onDemand) ok = loadWavFile(path, rate, *pcm, reason);
    if (!ok) {
        if (why) *why = reason;
        return Result::FileError;
    }
    if (onDemand) {
        SoundSlot shape;
        shape.frames = pcm->frames;
        shape.rate = pcm->rate;
        shape.channels = pcm->channels;
        shape.onDemand = true;
        shape.keepOnceRead = !longSound;
        shape.path = path;
        pcm.reset();
        Result r = addSound(*impl_, std::move(shape), sound.index_, sound.generation_);
        if (r == Result::Ok) sound.system_ = this;
        return r;
    }
    Result r = addSound(*impl_, std::move(pcm), sound.index_, sound.generation_);
    if (r == Result::Ok) sound.system_ = this;
    return r;
}

void System::setReadOnFirstPlay(bool later) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->readOnFirstPlay = later;
}

void System::setOnDemandSeconds(double seconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Applies to sounds created later; those already there keep their kind. A limit of 0 puts each
    // sound with at least one frame on demand, and a negative one counts as 0.
    impl_->onDemandSeconds = std::isfinite(seconds) ? std::max(seconds, 0.0) : kOnDemandSeconds;
}

uint64_t System::heldBytes(uint64_t* onDemand) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    uint64_t all = 0, later = 0;
    for (const SoundSlot& s : impl_->sounds) {
        if (!s.inUse || !s.pcm) continue;
        const uint64_t bytes = s.pcm->samples.capacity() * sizeof(int16_t);
        all += bytes;
        if (s.onDemand && !s.keepOnceRead) later += bytes;
    }
    if (onDemand) *onDemand = later;
    return all;
}

Result System::createSoundFromFrames(const int16_t* stereo, uint64_t frames, Sound& sound) {
    int rate = 0;
    if (getSoftwareFormat(rate) != Result::Ok) return Result::NotReady;
    return createSoundFromSamples(stereo, frames, 2, rate, sound);
}

Result System::createSoundFromSamples(const int16_t* samples, uint64_t frames, int channels, int rate, Sound& sound) {
    int outputRate = 0;
    if (getSoftwareFormat(outputRate) != Result::Ok) return Result::NotReady;
    // A rate above the output's is refused, as resample() is made for lower rates. Null samples
    // are accepted only together with zero frames.
    if ((!samples && frames) || (channels != 1 && channels != 2) || rate < 1000 || rate > outputRate)
        return Result::InvalidParam;
    auto pcm = std::make_unique<PcmSound>();
    pcm->frames = frames;
    pcm->channels = channels;
    pcm->rate = rate;
    pcm->samples.assign(samples, samples + uint64_t(channels) * frames);
    Result r = addSound(*impl_, std::move(pcm), sound.index_, sound.generation_);
    if (r == Result::Ok) sound.system_ = this;
    return r;
}

Result System::playSound(const Sound& sound, const ChannelGroup* group, bool paused, Channel& channel,
                         std::string* why) {
    Impl& m = *impl_;
    // An on-demand sound read here, before the lock is taken again; freed
    // after the lock is let go when another call read it first.
    std::unique_ptr<PcmSound> read;
    std::unique_lock<std::mutex> lock(m.mutex);
    // Runs at most twice. After the file has been read everything is checked afresh, because
    // meanwhile the mixer may have been closed, the sound released, or its samples supplied by
    // another call.
    for (;;) {
        if (!m.initialised) return Result::NotReady;
        SoundSlot* s = sound.system_ == this ? m.sound(sound.index_, sound.generation_) : nullptr;
        if (!s) return Result::InvalidHandle;
        if (s->pcm) break;
        if (read) {
            // The shape is taken again from this read, as the file may have changed since
            // createSound(); getLength() and getFormat() then describe what really plays.
            s->frames = read->frames;
            s->rate = read->rate;
            s->channels = read->channels;
            s->pcm = std::move(read);
            break;
        }
        // Tested before the read, so that no file is loaded for a sound that cannot start. start()
        // tests again, since the last free channel may be taken in the meantime.
        if (m.freeChannels.empty()) return Result::NoFreeChannel;
        // The file is read without the lock: the device keeps mixing.
        const std::string path = s->path;
        const int rate = m.rate;
        lock.unlock();
        read = std::make_unique<PcmSound>();
        std::string reason;
        const bool ok = loadWavFile(path, rate, *read, reason);
        if (!ok) {
            if (why) *why = reason;
            return Result::FileError;
        }
        lock.lock();
    }
    // Still under the lock that saw the samples held, so update() cannot drop them before start()
    // has counted its user.
    Result r = m.start(sound.index_, group, paused, channel, this);
    lock.unlock();
    return r;
}

Result System::Impl::start(uint32_t soundIndex, const ChannelGroup* group, bool paused, Channel& channel,
                           System* system) {
    SoundSlot* s = &sounds[soundIndex];
    uint32_t groupIndex = kMaster;
    if (group) {
        // Checked before a channel is taken, so that a failure leaves the free list and the
        // caller's channel untouched.
        if (group->system_ != system || !this->group(group->index_, group->generation_)) return Result::InvalidHandle;
        groupIndex = group->index_;
    }
    Impl& m = *this;
    if (m.freeChannels.empty()) return Result::NoFreeChannel;
    uint32_t index = m.freeChannels.back();
    m.freeChannels.pop_back();
    ChannelSlot& c = m.channels[index];
    c.inUse = true;
    // From here on, handles to the channel that had this slot before no longer match.
    c.generation = m.nextGeneration();
    c.sound = soundIndex;
    c.pcm = s->pcm.get();
    ++s->users;
    c.position = 0;
    c.phase = 0;
    c.paused = paused;
    c.volume = 1.0f;
    c.mode = Mode::Default;
    c.loopCount = -1;
    c.group = groupIndex;
    c.fades.clear();
    c.startClock = 0;
    c.endClock = 0;
    c.stopAtEnd = true;
    // Read before the push: the old size is the place the new entry gets.
    c.activeIndex = int32_t(m.active.size());
    m.active.push_back(index);
    channel.system_ = system;
    channel.index_ = index;
    channel.generation_ = c.generation;
    return Result::Ok;
}

Result System::update() {
    Impl& m = *impl_;
    // Samples no channel plays any more, freed after the lock is let go.
    std::vector<std::unique_ptr<PcmSound>> unused;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised) return Result::NotReady;
    for (SoundSlot& s : m.sounds)
        if (s.inUse && s.onDemand && !s.keepOnceRead && s.users == 0 && s.pcm) unused.push_back(std::move(s.pcm));
    if (m.output != Output::Device || m.device) return Result::Ok;
    // No device: keep time as if one were playing, so that sounds end, loops
    // wrap and fades finish as the game expects. A long stall (loading, a
    // debugger) is not caught up beyond a second.
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - m.lastUpdate).count();
    m.lastUpdate = now;
    m.pendingFrames = std::min(m.pendingFrames + seconds * double(m.rate), double(m.rate));
    auto frames = uint64_t(m.pendingFrames);
    m.pendingFrames -= double(frames);
    while (frames > 0) {
        int n = int(std::min<uint64_t>(frames, kBlockFrames));
        m.mixBlock(nullptr, n);
        frames -= uint64_t(n);
    }
    return Result::Ok;
}

Result System::advance(int frames) {
    Impl& m = *impl_;
    if (frames < 0) return Result::InvalidParam;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised) return Result::NotReady;
    if (m.output != Output::Offline) return Result::InvalidParam;
    // In the blocks render() would mix, so that every end, fade and loop
    // falls where it would.
    while (frames > 0) {
        int n = std::min(frames, kBlockFrames);
        m.mixBlock(nullptr, n);
        frames -= n;
    }
    return Result::Ok;
}

Result System::render(float* out, int frames) {
    Impl& m = *impl_;
    if (!out || frames < 0) return Result::InvalidParam;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised) return Result::NotReady;
    // With Device output the callback or update() moves the clock, and rendering as well would
    // take frames away from what is heard.
    if (m.output != Output::Offline) return Result::InvalidParam;
    m.mix(out, frames);
    return Result::Ok;
}

Result System::holdOutputAt(uint64_t clock) {
    Impl& m = *impl_;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (!m.initialised || !m.device) return Result::NotReady;
        m.held = clock != kNoHold;
        m.holdAt = std::max(clock, m.clock);
    }
    m.moved.notify_all();
    return Result::Ok;
}

Result System::waitForClock(uint64_t clock, double timeoutSeconds) {
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lock(m.mutex);
    if (!m.initialised || !m.device) return Result::NotReady;
    const bool reached = m.moved.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&m, clock] {
        return !m.initialised || !m.device || m.clock >= clock || (m.held && m.holdAt < clock);
    });
    return reached && m.initialised && m.device && m.clock >= clock ? Result::Ok : Result::NotReady;
}

Result System::getDSPClock(uint64_t& clock) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->initialised) return Result::NotReady;
    clock = impl_->clock;
    return Result::Ok;
}

int System::playingChannels() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Paused channels count too, since they keep their place in `active`.
    return int(impl_->active.size());
}

// ----------------------------------------------------------------- [sound]

bool Sound::valid() const {
    if (!system_) return false;
    std::lock_guard<std::mutex> lock(system_->impl_->mutex);
    return system_->impl_->sound(index_, generation_) != nullptr;
}

Result Sound::getLength(uint64_t& frames) const {
    if (!system_) return Result::InvalidHandle;
    std::lock_guard<std::mutex> lock(system_->impl_->mutex);
    SoundSlot* s = system_->impl_->sound(index_, generation_);
    if (!s) return Result::InvalidHandle;
    // In frames at the sound's own rate, not the output's. An on-demand sound answers as well
    // while its samples are not held.
    frames = s->frames;
    return Result::Ok;
}

Result Sound::getFormat(int& rate, int& channels) const {
    if (!system_) return Result::InvalidHandle;
    std::lock_guard<std::mutex> lock(system_->impl_->mutex);
    SoundSlot* s = system_->impl_->sound(index_, generation_);
    if (!s) return Result::InvalidHandle;
    rate = s->rate;
    channels = s->channels;
    return Result::Ok;
}

Result Sound::release() {
    if (!system_) return Result::InvalidHandle;
    System::Impl& m = *system_->impl_;
    std::unique_ptr<PcmSound> freed;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        SoundSlot* s = m.sound(index_, generation_);
        if (!s) return Result::InvalidHandle;
        // The channels go first, since they hold raw pointers to the samples. The walk runs
        // backwards, so that the entry freeChannel() moves into the gap has been looked at
        // already.
        for (std::size_t k = m.active.size(); k-- > 0;)
            if (m.channels[m.active[k]].sound == index_) m.freeChannel(m.active[k]);
        s->inUse = false;
        freed = std::move(s->pcm);
    }
    return Result::Ok;  // the samples are freed here, outside the lock
}

// ----------------------------------------------------------------- [group]

bool ChannelGroup::valid() const {
    return withGroup(system_ ? system_->impl_.get() : nullptr, index_, generation_,
                     [](System::Impl&, GroupSlot&) { return Result::Ok; }) == Result::Ok;
}

Result ChannelGroup::setPaused(bool paused) {
    return withGroup(system_ ? system_->impl_.get() : nullptr, index_, generation_, [&](System::Impl&, GroupSlot& g) {
        // Each channel has a pause flag of its own, so resuming the group does not start one that
        // was paused by itself.
        g.paused = paused;
        return Result::Ok;
    });
}

Result ChannelGroup::getPaused(bool& paused) const {
    return withGroup(system_ ? system_->impl_.get() : nullptr, index_, generation_, [&](System::Impl&, GroupSlot& g) {
        paused = g.paused;
        return Result::Ok;
    });
}

Result ChannelGroup::setVolume(float volume) {
    if (badVolume(volume)) return Result::InvalidParam;
    return withGroup(system_ ? system_->impl_.get() : nullptr, index_, generation_, [&](System::Impl&, GroupSlot& g) {
        // A negative factor would invert the signal instead of silencing it, so it is taken as 0.
        g.volume = std::max(volume, 0.0f);
        return Result::Ok;
    });
}

Result ChannelGroup::getVolume(float& volume) const {
    return withGroup(system_ ? system_->impl_.get() : nullptr, index_, generation_, [&](System::Impl&, GroupSlot& g) {
        volume = g.volume;
        return Result::Ok;
    });
}

Result ChannelGroup::stop() {
    const uint32_t index = index_;
    return withGroup(system_ ? system_->impl_.get() : nullptr, index_, generation_, [&](System::Impl& m, GroupSlot&) {
        // Matches only channels placed directly in this group; for the master group that leaves
        // out the channels of other groups.
        for (std::size_t k = m.active.size(); k-- > 0;)
            if (m.channels[m.active[k]].group == index) m.freeChannel(m.active[k]);
        return Result::Ok;
    });
}

Result ChannelGroup::release() {
    if (index_ == kMaster) return Result::InvalidParam;
    const uint32_t index = index_;
    return withGroup(system_ ? system_->impl_.get() : nullptr, index_, generation_, [&](System::Impl& m, GroupSlot& g) {
        // These channels play on in the master group, without this group's pause and volume. Left
        // as they were, they would follow whichever group gets the slot next.
        for (uint32_t a : m.active)
            if (m.channels[a].group == index) m.channels[a].group = kMaster;
        g.inUse = false;
        return Result::Ok;
    });
}

Result ChannelGroup::getDSPClock(uint64_t* own, uint64_t* parent) const {
    return withGroup(system_ ? system_->impl_.get() : nullptr, index_, generation_, [&](System::Impl& m, GroupSlot&) {
        // Both are the mixer's one clock, as groups and channels have none of their own. Either
        // pointer may be null.
        if (own) *own = m.clock;
        if (parent) *parent = m.clock;
        return Result::Ok;
    });
}

// --------------------------------------------------------------- [channel]

template <class F>
Result Channel::call(F&& f) const {
    return withChannel(system_ ? system_->impl_.get() : nullptr, index_, generation_, std::forward<F>(f));
}

Result Channel::setPaused(bool paused) {
    return call([&](System::Impl&, ChannelSlot& c) {
        c.paused = paused;
        return Result::Ok;
    });
}

Result Channel::getPaused(bool& paused) const {
    return call([&](System::Impl&, ChannelSlot& c) {
        paused = c.paused;
        return Result::Ok;
    });
}

Result Channel::setVolume(float volume) {
    if (badVolume(volume)) return Result::InvalidParam;
    return call([&](System::Impl&, ChannelSlot& c) {
        c.volume = std::max(volume, 0.0f);
        return Result::Ok;
    });
}

Result Channel::getVolume(float& volume) const {
    return call([&](System::Impl&, ChannelSlot& c) {
        volume = c.volume;
        return Result::Ok;
    });
}

Result Channel::isPlaying(bool& playing) const {
    playing = false;
    return call([&](System::Impl&, ChannelSlot&) {
        // Reached whenever the handle still names a slot in use, so a paused channel counts as
        // playing. A stale handle leaves false.
        playing = true;
        return Result::Ok;
    });
}

Result Channel::stop() {
    return call([&](System::Impl& m, ChannelSlot&) {
        // The slot is given back at once, and this handle and its copies are stale from then on.
        m.freeChannel(index_);
        return Result::Ok;
    });
}

Result Channel::setMode(Mode mode) {
    return call([&](System::Impl&, ChannelSlot& c) {
        c.mode = mode;
        return Result::Ok;
    });
}

Result Channel::setLoopCount(int count) {
    // -1 repeats without end, 0 plays to the end once, and 3 adds three more passes.
    if (count < -1) return Result::InvalidParam;
    return call([&](System::Impl&, ChannelSlot& c) {
        c.loopCount = count;
        return Result::Ok;
    });
}

Result Channel::setChannelGroup(const ChannelGroup& group) {
    return call([&](System::Impl& m, ChannelSlot& c) {
        // A released group or one of another System is refused, as its index could pick an
        // unrelated slot here.
        if (group.system_ != system_ || !m.group(group.index_, group.generation_)) return Result::InvalidHandle;
        c.group = group.index_;
        return Result::Ok;
    });
}

Result Channel::getChannelGroup(ChannelGroup& group) const {
    return call([&](System::Impl& m, ChannelSlot& c) {
        group.system_ = system_;
        group.index_ = c.group;
        group.generation_ = m.groups[c.group].generation;
        return Result::Ok;
    });
}

Result Channel::getDSPClock(uint64_t* own, uint64_t* parent) const {
    return call([&](System::Impl& m, ChannelSlot&) {
        if (own) *own = m.clock;
        if (parent) *parent = m.clock;
        return Result::Ok;
    });
}

Result Channel::addFadePoint(uint64_t clock, float volume) {
    if (badVolume(volume)) return Result::InvalidParam;
    volume = std::max(volume, 0.0f);
    return call([&](System::Impl&, ChannelSlot& c) {
        // The new point goes in before the first one that is not earlier, which keeps the list
        // sorted. A point at the same clock only gets the new volume, and that works even when the
        // list is full.
        auto at = std::lower_bound(c.fades.begin(), c.fades.end(), clock,
                                   [](const FadePoint& p, uint64_t t) { return p.clock < t; });
        if (at != c.fades.end() && at->clock == clock) {
            at->volume = volume;
            return Result::Ok;
        }
        if (c.fades.size() >= kMaxFadePoints) return Result::InvalidParam;
        c.fades.insert(at, FadePoint{clock, volume});
        return Result::Ok;
    });
}

Result Channel::removeFadePoints(uint64_t from, uint64_t to) {
    return call([&](System::Impl&, ChannelSlot& c) {
        // Both ends are included, so removing from the current clock to UINT64_MAX clears whatever
        // is still to come, as the music's fade-out does.
        std::erase_if(c.fades, [&](const FadePoint& p) { return p.clock >= from && p.clock <= to; });
        return Result::Ok;
    });
}

Result Channel::getFadeGain(uint64_t clock, float& gain) const {
    return call([&](System::Impl&, ChannelSlot& c) {
        gain = fadeAt(c.fades, clock);
        return Result::Ok;
    });
}

Result Channel::setDelay(uint64_t start, uint64_t end, bool stopChannels) {
    return call([&](System::Impl&, ChannelSlot& c) {
        // Absolute values of the mixer's clock, not lengths. A start already past plays at once,
        // and an end of 0 sets none. Each call replaces all three, so passing only a new end with
        // a start of 0 cancels an earlier start.
        c.startClock = start;
        c.endClock = end;
        c.stopAtEnd = stopChannels;
        return Result::Ok;
    });
}

Result Channel::getPosition(uint64_t& frame) const {
    return call([&](System::Impl&, ChannelSlot& c) {
        // In frames at the sound's own rate; the value falls back when a loop wraps.
        frame = c.position;
        return Result::Ok;
    });
}

Result Channel::getSystemObject(System*& system) const {
    return call([&](System::Impl&, ChannelSlot&) {
        system = system_;
        return Result::Ok;
    });
}

}  // namespace mixer
