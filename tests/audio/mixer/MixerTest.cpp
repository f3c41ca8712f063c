/*
 * Exercises the mixer through its public handles, mostly offline: the test's own thread renders a
 * chosen number of frames and compares the samples, so clock and positions are exact. The
 * MixerTest fixture supplies a fresh mixer and sounds whose samples are easy to predict. One test
 * runs two mixers side by side, rendering one and merely advancing the other, and compares their
 * state. The device tests choose an SDL driver through environment variables before init and, as
 * mixing then goes on outside the test's control, poll or hold the clock instead of counting
 * frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/mixer/Mixer.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

using mixer::Channel;
using mixer::ChannelGroup;
using mixer::Mode;
using mixer::Result;
using mixer::Sound;

namespace {

constexpr int kRate = 8000;

// A mixer with no device, rendered by hand.
class MixerTest : public ::testing::Test {
protected:
    // ASSERT here keeps the test body from running on a mixer that did not start. The 64 is the
    // number of channels that can play at once.
    void SetUp() override { ASSERT_EQ(system.init(64, mixer::Output::Offline, kRate), Result::Ok); }

    // Every frame (left, right).
    Sound constant(uint64_t frames, int16_t left, int16_t right) {
        // Samples are interleaved, left then right, so the vector holds two values a frame. Full
        // scale is 32768: a sample of 16384 comes out of the mixer as 0.5.
        std::vector<int16_t> s;
        for (uint64_t i = 0; i < frames; ++i) {
            s.push_back(left);
            s.push_back(right);
        }
        Sound sound;
        EXPECT_EQ(system.createSoundFromFrames(s.data(), frames, sound), Result::Ok);
        return sound;
    }
    // Left holds the frame's own index, right is silent: the output tells
    // where in its sound a channel is.
    Sound ramp(uint64_t frames) {
        // Frame 100 comes out as 100 / 32768 on the left. Keep a ramp to 32768 frames at most,
        // since larger indexes do not fit an int16_t and would no longer name one frame.
        std::vector<int16_t> s;
        for (uint64_t i = 0; i < frames; ++i) {
            s.push_back(int16_t(i));
            s.push_back(0);
        }
        Sound sound;
        EXPECT_EQ(system.createSoundFromFrames(s.data(), frames, sound), Result::Ok);
        return sound;
    }
    // Without a group the channel goes to the master group. Tests that set a loop mode pass paused
    // = true, so that the settings are in place before the first frame is mixed.
    Channel play(const Sound& sound, const ChannelGroup* group = nullptr, bool paused = false) {
        Channel c;
        EXPECT_EQ(system.playSound(sound, group, paused, c), Result::Ok);
        return c;
    }
    std::vector<float> render(int frames) {
        // Filled with a value no test expects, so that a frame the mixer left unwritten cannot
        // pass for silence.
        std::vector<float> out(std::size_t(2 * frames), -99.0f);
        EXPECT_EQ(system.render(out.data(), frames), Result::Ok);
        return out;
    }
    // The result code is dropped on purpose: a dead handle gives false, which is what callers want
    // to know about an ended channel.
    static bool playing(const Channel& c) {
        bool p = false;
        c.isPlaying(p);
        return p;
    }

    // GoogleTest builds a new fixture for each test, so no clock, channel or sound carries over
    // from one test to the next.
    mixer::System system;
};

}  // namespace

TEST_F(MixerTest, VolumeIsTheProductOfChannelGroupAndMaster) {
    struct Case {
        float channel, group, master;
        bool inGroup;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, true}, {0.5f, 1.0f, 1.0f, true}, {1.0f, 0.25f, 1.0f, true},  {0.5f, 0.5f, 0.5f, true},
        {0.7f, 0.3f, 0.9f, true}, {0.0f, 1.0f, 1.0f, true}, {0.8f, 0.25f, 0.5f, false},  // in the master group: no
                                                                                         // other group's volume applies
    };
    Sound sound = constant(100000, 16384, -8192);  // 0.5, -0.25
    ChannelGroup master, group;
    ASSERT_EQ(system.getMasterChannelGroup(master), Result::Ok);
    ASSERT_EQ(system.createChannelGroup(group), Result::Ok);
    for (const Case& c : cases) {
        Channel ch = play(sound, c.inGroup ? &group : nullptr);
        ch.setVolume(c.channel);
        group.setVolume(c.group);
        master.setVolume(c.master);
        std::vector<float> out = render(64);
        // Worked through: 0.7 * 0.3 * 0.9 = 0.189 puts the left side at 0.0945. In the last case
        // the channel is outside the group, so the 0.25 drops out and 0.8 * 0.5 = 0.4 gives 0.2.
        float gain = c.channel * (c.inGroup ? c.group : 1.0f) * c.master;
        for (int f = 0; f < 64; ++f) {
            ASSERT_NEAR(out[2 * f], 0.5f * gain, 1e-6f) << c.channel << " " << c.group << " " << c.master;
            ASSERT_NEAR(out[2 * f + 1], -0.25f * gain, 1e-6f);
        }
        // A channel left running would add its samples to those of the next case.
        ch.stop();
    }
    // Two channels add up.
    group.setVolume(1.0f);
    master.setVolume(1.0f);
    play(sound);
    play(sound, &group);
    EXPECT_NEAR(render(1)[0], 1.0f, 1e-6f);
}

TEST_F(MixerTest, PausingSilencesAndResumingContinuesWhereItWas) {
    // The three places where a pause can be set. Each has to freeze the channel's position as well
    // as silence it.
    enum class What { Group, Master, Channel };
    for (What what : {What::Group, What::Master, What::Channel}) {
        ChannelGroup master, group;
        system.getMasterChannelGroup(master);
        system.createChannelGroup(group);
        Channel ch = play(ramp(1000), &group);
        render(100);
        auto pause = [&](bool on) {
            if (what == What::Group) group.setPaused(on);
            if (what == What::Master) master.setPaused(on);
            if (what == What::Channel) ch.setPaused(on);
        };
        pause(true);
        // Were the position to move on during these 50 frames, the ramp would resume at 150 and
        // not at 100.
        for (float v : render(50)) ASSERT_EQ(v, 0.0f);
        uint64_t position = 0;
        ch.getPosition(position);
        EXPECT_EQ(position, 100u);
        EXPECT_TRUE(playing(ch)) << "a paused channel is still playing";
        pause(false);
        std::vector<float> out = render(2);
        // The buffer is interleaved, so index 2 is the left side of the second frame. The ramp's
        // values show that no frame was skipped or played twice.
        EXPECT_FLOAT_EQ(out[0], 100.0f / 32768.0f);
        EXPECT_FLOAT_EQ(out[2], 101.0f / 32768.0f);
        ch.stop();
        // The master group is shared by every pass, and the pause(false) above has already let it
        // go; the group is made anew each time.
        group.release();
    }
}

TEST_F(MixerTest, APausedGroupLeavesTheOthersPlaying) {
    ChannelGroup a, b;
    system.createChannelGroup(a);
    system.createChannelGroup(b);
    // One sound is on the left alone and the other on the right alone, so each output side shows
    // one group by itself.
    play(constant(1000, 16384, 0), &a);
    play(constant(1000, 0, 16384), &b);
    a.setPaused(true);
    std::vector<float> out = render(10);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

TEST_F(MixerTest, LoopModeAndCountDecideHowOftenASoundPlays) {
    struct Case {
        Mode mode;
        // Counts the repeats after the first pass: 2 gives 3 * 100 = 300 frames, 0 gives 100, and
        // -1 goes on without end. In default mode the count has no effect.
        int loopCount;
        int framesHeard;  // of 1000 rendered, with a 100-frame sound
        bool stillPlaying;
    };
    const Case cases[] = {
        {Mode::LoopNormal, -1, 1000, true}, {Mode::LoopNormal, 0, 100, false}, {Mode::LoopNormal, 2, 300, false},
        {Mode::Default, -1, 100, false},    {Mode::Default, 5, 100, false},
    };
    Sound sound = constant(100, 16384, 16384);
    for (const Case& c : cases) {
        // Started paused, so that mode and count are set before the sound's first frame.
        Channel ch = play(sound, nullptr, true);
        ch.setMode(c.mode);
        ch.setLoopCount(c.loopCount);
        ch.setPaused(false);
        std::vector<float> out = render(1000);
        int heard = 0;
        for (int f = 0; f < 1000; ++f) heard += out[2 * f] != 0.0f;
        EXPECT_EQ(heard, c.framesHeard) << "loop count " << c.loopCount;
        EXPECT_EQ(playing(ch), c.stillPlaying) << "loop count " << c.loopCount;
        // Heard frames come first, without gaps.
        for (int f = 0; f < c.framesHeard; ++f) ASSERT_FLOAT_EQ(out[2 * f], 0.5f);
        ch.stop();
    }
}

TEST_F(MixerTest, CallsOnAnEndedChannelDoNothingEvenWhenItsSlotIsReused) {
    Sound shortSound = constant(10, 16384, 16384);
    Channel old = play(shortSound);
    // Twenty frames run past the end of a 10-frame sound, so the handle is dead from here on.
    render(20);
    // A live group, so that the failure of setChannelGroup further down can come from nothing but
    // the channel's handle.
    ChannelGroup group;
    system.createChannelGroup(group);
    // Starts as true so that the check for false proves isPlaying writes its result even when it
    // fails.
    bool flag = true;
    float volume = -1;
    uint64_t clock = 7;
    EXPECT_EQ(old.isPlaying(flag), Result::InvalidHandle);
    EXPECT_FALSE(flag);
    EXPECT_EQ(old.setPaused(true), Result::InvalidHandle);
    EXPECT_EQ(old.getPaused(flag), Result::InvalidHandle);
    EXPECT_EQ(old.setVolume(0.0f), Result::InvalidHandle);
    EXPECT_EQ(old.getVolume(volume), Result::InvalidHandle);
    EXPECT_EQ(old.setMode(Mode::LoopNormal), Result::InvalidHandle);
    EXPECT_EQ(old.setLoopCount(-1), Result::InvalidHandle);
    EXPECT_EQ(old.setChannelGroup(group), Result::InvalidHandle);
    EXPECT_EQ(old.getDSPClock(nullptr, &clock), Result::InvalidHandle);
    EXPECT_EQ(old.addFadePoint(0, 0.0f), Result::InvalidHandle);
    EXPECT_EQ(old.setDelay(0, 1, true), Result::InvalidHandle);
    EXPECT_EQ(old.stop(), Result::InvalidHandle);

    // The next channel takes the same slot; the old handle must not reach it.
    Channel fresh = play(constant(1000, 16384, 16384));
    EXPECT_FALSE(fresh == old);
    old.setVolume(0.0f);
    old.setPaused(true);
    old.stop();
    EXPECT_TRUE(playing(fresh));
    // Had any of the three calls reached the new channel, it would be muted, paused or stopped,
    // and this frame would be 0 instead of 0.5.
    EXPECT_FLOAT_EQ(render(1)[0], 0.5f);

    // Handles never handed out fail the same way.
    Channel none;
    ChannelGroup noGroup;
    Sound noSound;
    EXPECT_EQ(none.stop(), Result::InvalidHandle);
    EXPECT_EQ(noGroup.setPaused(true), Result::InvalidHandle);
    EXPECT_EQ(noSound.release(), Result::InvalidHandle);
    Channel out;
    EXPECT_EQ(system.playSound(noSound, nullptr, false, out), Result::InvalidHandle);
}

TEST_F(MixerTest, ReleasedSoundsGroupsAndAClosedSystemLeaveOnlyDeadHandles) {
    Sound sound = constant(1000, 16384, 16384);
    ChannelGroup group;
    system.createChannelGroup(group);
    Channel a = play(sound, &group);
    // A released group's channels go on in the master group.
    EXPECT_EQ(group.release(), Result::Ok);
    EXPECT_EQ(group.setVolume(0.0f), Result::InvalidHandle);
    EXPECT_TRUE(playing(a));
    ChannelGroup master, now;
    system.getMasterChannelGroup(master);
    a.getChannelGroup(now);
    EXPECT_TRUE(now == master);
    // The master group takes in the channels of released groups, so it cannot be released itself.
    EXPECT_EQ(master.release(), Result::InvalidParam);

    // A released sound stops its channels and cannot start again.
    EXPECT_EQ(sound.release(), Result::Ok);
    EXPECT_FALSE(playing(a));
    Channel b;
    // Releasing makes the sound's handle dead too, so starting it is refused as a bad handle, just
    // like a second release.
    EXPECT_EQ(system.playSound(sound, nullptr, false, b), Result::InvalidHandle);
    EXPECT_EQ(sound.release(), Result::InvalidHandle);

    Sound other = constant(1000, 1, 1);
    Channel c = play(other);
    ASSERT_EQ(system.close(), Result::Ok);
    EXPECT_EQ(c.setVolume(1.0f), Result::InvalidHandle);
    EXPECT_EQ(master.setPaused(true), Result::InvalidHandle);
    // A closed mixer answers NotReady before it looks at the sound, whose handle is dead by now as
    // well.
    EXPECT_EQ(system.playSound(other, nullptr, false, b), Result::NotReady);
    // Started again, the old handles still name nothing.
    ASSERT_EQ(system.init(64, mixer::Output::Offline, kRate), Result::Ok);
    // This play fills a sound and a channel in the restarted mixer. If handles were numbered from
    // the beginning again, the stale c and other could hit these two.
    Channel d = play(constant(10, 1, 1));
    EXPECT_EQ(c.stop(), Result::InvalidHandle);
    EXPECT_EQ(other.release(), Result::InvalidHandle);
    EXPECT_TRUE(playing(d));
}

TEST_F(MixerTest, FadePointsAreLinearOnTheClockAndTheDelayEndsTheChannelExactly) {
    Channel ch = play(constant(100000, 16384, 16384));
    // Moves the clock off zero, so that fade points and delay are shown to count on the clock and
    // not from the sound's first frame.
    render(100);
    uint64_t c = 0;
    ASSERT_EQ(ch.getDSPClock(nullptr, &c), Result::Ok);
    EXPECT_EQ(c, 100u);
    ch.addFadePoint(c, 0.0f);
    ch.addFadePoint(c + 400, 0.5f);  // added out of order on purpose
    ch.addFadePoint(c + 200, 1.0f);
    // The start of 0 already lies behind the clock, so only the end matters here; true makes the
    // channel stop there rather than pause.
    ch.setDelay(0, c + 600, true);
    std::vector<float> out = render(700);
    for (int k = 0; k < 700; ++k) {
        // Rises from 0 to 1 over 200 frames, falls to 0.5 over the next 200, then keeps the last
        // point's value until the end at 600. At k = 300 the gain is 1 - 0.5 * 100 / 200 = 0.75,
        // so the output is 0.375.
        double gain = k < 200 ? k / 200.0 : k < 400 ? 1.0 - 0.5 * (k - 200) / 200.0 : k < 600 ? 0.5 : 0.0;
        ASSERT_NEAR(out[2 * k], 0.5 * gain, 1e-6) << "frame " << k;
    }
    EXPECT_FALSE(playing(ch));
}

TEST_F(MixerTest, ADelayedStartWaitsAndAnEndWithoutStopPauses) {
    Channel ch = play(ramp(1000));
    // The clock is still 0, so these clock values are also frame indexes in the buffer rendered
    // below.
    ch.setDelay(50, 80, false);
    std::vector<float> out = render(100);
    for (int k = 0; k < 50; ++k) ASSERT_EQ(out[2 * k], 0.0f);
    // The sound waits for its start instead of running silently: output frame 50 carries ramp
    // frame 0, and frame 79 carries ramp frame 29.
    for (int k = 50; k < 80; ++k) ASSERT_FLOAT_EQ(out[2 * k], float(k - 50) / 32768.0f);
    for (int k = 80; k < 100; ++k) ASSERT_EQ(out[2 * k], 0.0f);
    bool paused = false;
    ch.getPaused(paused);
    EXPECT_TRUE(paused);
    // Reaching the end without the stop flag leaves the channel alive, so it keeps its slot until
    // something stops it.
    EXPECT_TRUE(playing(ch));
}

TEST(MixerAdvanceTest, FramesPassedUnheardLeaveEveryChannelWhereMixingThemWould) {
    // The same channels in two mixers, one rendered and one only advanced,
    // in steps that cut across blocks, loop wraps, fades and delays; after
    // each step both must agree on everything the game can ask.
    mixer::System heard, unheard;
    ASSERT_EQ(heard.init(16, mixer::Output::Offline, kRate), Result::Ok);
    ASSERT_EQ(unheard.init(16, mixer::Output::Offline, kRate), Result::Ok);
    // One channel set up identically in both mixers. Rates and lengths are chosen so that ends and
    // wraps fall between the steps' borders; 1001 frames at 3000 Hz, for example, last 2669.33
    // output frames.
    struct Voice {
        const char* what;
        int rate, channels, frames;
        int loops;  // -2 plays once without loop mode, else the loop count
        // Clock values for setDelay; when both are 0 the delay is not set at all.
        uint64_t start, end;
        bool stopAtEnd, fades, inPausedGroup;
    };
    const Voice voices[] = {
        {"stereo once", kRate, 2, 1500, -2, 0, 0, true, false, false},
        {"mono at half the rate, two repeats", kRate / 2, 1, 777, 2, 0, 0, true, false, false},
        {"stereo at 3000 Hz looping with fades", 3000, 2, 1001, -1, 0, 0, true, true, false},
        {"delayed, pausing at its end", kRate, 2, 9000, -2, 333, 2500, false, false, false},
        {"mono at 3000 Hz, stopped by its delay", 3000, 1, 9000, -1, 0, 4097, true, true, false},
        {"stereo in a group paused for a while", 7000, 2, 2000, 1, 0, 0, true, false, true},
    };
    mixer::System* systems[] = {&heard, &unheard};
    // Index 0 belongs to the rendered mixer and index 1 to the advanced one, here and in channels.
    // A group is a handle of one mixer, so each needs its own.
    ChannelGroup groups[2];
    std::vector<Channel> channels[2];
    for (int k = 0; k < 2; ++k) {
        mixer::System& sys = *systems[k];
        ASSERT_EQ(sys.createChannelGroup(groups[k]), Result::Ok);
        groups[k].setPaused(true);
        for (const Voice& v : voices) {
            std::vector<int16_t> samples(std::size_t(v.frames * v.channels));
            // Stays below 20000, so every value fits an int16_t whatever the length.
            for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 37 % 20000);
            Sound sound;
            ASSERT_EQ(sys.createSoundFromSamples(samples.data(), uint64_t(v.frames), v.channels, v.rate, sound),
                      Result::Ok);
            Channel c;
            // Paused until all settings are made; both mixers then take the voice up at clock 0.
            ASSERT_EQ(sys.playSound(sound, v.inPausedGroup ? &groups[k] : nullptr, true, c), Result::Ok);
            if (v.loops != -2) {
                c.setMode(Mode::LoopNormal);
                c.setLoopCount(v.loops);
            }
            if (v.fades) {
                c.addFadePoint(100, 0.0f);
                c.addFadePoint(1800, 1.0f);
                c.addFadePoint(3000, 0.25f);
            }
            if (v.start || v.end) c.setDelay(v.start, v.end, v.stopAtEnd);
            c.setPaused(false);
            channels[k].push_back(c);
        }
    }
    std::vector<float> out;
    uint64_t clock = 0;
    // The clock after each step is 1, 8, 341, 1365, 2390, 4390, 4395, 7396, 11492, 12491 and
    // 18491. The delayed voice's start at 333 falls within the third step and its end at 2500
    // within the sixth.
    for (int step : {1, 7, 333, 1024, 1025, 2000, 5, 3001, 4096, 999, 6000}) {
        out.assign(std::size_t(2 * step), 0.0f);
        ASSERT_EQ(heard.render(out.data(), step), Result::Ok);
        ASSERT_EQ(unheard.advance(step), Result::Ok);
        clock += uint64_t(step);
        // First true at 4390. Both groups must resume at the same clock, or the two mixers would
        // rightly disagree from then on.
        if (clock > 3000) groups[0].setPaused(false), groups[1].setPaused(false);
        uint64_t a = 0, b = 0;
        heard.getDSPClock(a);
        unheard.getDSPClock(b);
        ASSERT_EQ(a, b);
        ASSERT_EQ(heard.playingChannels(), unheard.playingChannels()) << "at " << clock;
        for (std::size_t i = 0; i < std::size(voices); ++i) {
            const Channel& x = channels[0][i];
            const Channel& y = channels[1][i];
            bool px = false, py = false, qx = false, qy = false;
            EXPECT_EQ(x.isPlaying(px), y.isPlaying(py)) << voices[i].what << " at " << clock;
            ASSERT_EQ(px, py) << voices[i].what << " at " << clock;
            // An ended channel has no position, pause or fade to compare; both handles have just
            // been found dead alike.
            if (!px) continue;
            uint64_t fx = 0, fy = 0;
            x.getPosition(fx);
            y.getPosition(fy);
            EXPECT_EQ(fx, fy) << voices[i].what << " at " << clock;
            x.getPaused(qx);
            y.getPaused(qy);
            EXPECT_EQ(qx, qy) << voices[i].what << " at " << clock;
            float gx = 0, gy = 0;
            x.getFadeGain(clock, gx);
            y.getFadeGain(clock, gy);
            // Exact equality is meant: a gain worked out from the same points at the same clock
            // has no reason to differ by a rounding.
            EXPECT_EQ(gx, gy) << voices[i].what << " at " << clock;
        }
    }
    EXPECT_EQ(unheard.advance(-1), Result::InvalidParam);
}

TEST_F(MixerTest, WhenEveryChannelIsTakenPlayingFailsUntilOneIsFree) {
    // A mixer of its own with three channels, as the fixture's 64 would take longer to fill. The
    // samples are all zero, which does not matter: a silent channel still occupies its slot.
    mixer::System small;
    ASSERT_EQ(small.init(3, mixer::Output::Offline, kRate), Result::Ok);
    int16_t frames[2000] = {};
    Sound s;
    small.createSoundFromFrames(frames, 1000, s);
    Channel c[4];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(small.playSound(s, nullptr, false, c[i]), Result::Ok);
    EXPECT_EQ(small.playSound(s, nullptr, false, c[3]), Result::NoFreeChannel);
    c[1].stop();
    EXPECT_EQ(small.playSound(s, nullptr, false, c[3]), Result::Ok);
    // The refused call took nothing, and the retry took the slot that stop had freed.
    EXPECT_EQ(small.playingChannels(), 3);
}

namespace {
// One cycle of a sine every `period` frames, `frames` long, at half scale.
std::vector<int16_t> sine(int frames, double period, int channels) {
    // The period may be fractional, hence a double. Each channel of a frame gets the same sample,
    // so a stereo file has equal sides; the peak of 16384 is 0.5 in the output.
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back(int16_t(std::lround(16384.0 * std::sin(2 * M_PI * i / period))));
    return s;
}
}  // namespace

TEST_F(MixerTest, MonoAndLowerRatesAreHeldAsTheFileHasThemAndHeardAsStereoAtTheOutputRate) {
    ScratchFolder folder;
    struct Case {
        const char* what;
        int rate, channels;
    };
    // The output runs at 8000 Hz; a 40-frame period at the output rate is
    // 200 Hz, so the wave is the same 200 Hz tone at every file rate.
    for (const Case& c : {Case{"mono at the output rate", kRate, 1}, Case{"mono at half the rate", kRate / 2, 1},
                          Case{"stereo at 3000 Hz", 3000, 2}}) {
        // Gives 40, 20 and 15 file frames for 8000, 4000 and 3000 Hz. Twenty periods are then 800,
        // 400 and 300 frames, and each lasts 800 frames at the output.
        const double period = 40.0 * c.rate / kRate;
        audiotest::writeFile("s.wav", audiotest::wav16(uint16_t(c.channels), uint32_t(c.rate),
                                                       sine(int(std::lround(period * 20)), period, c.channels)));
        Sound sound;
        ASSERT_EQ(system.createSound("s.wav", sound), Result::Ok) << c.what;
        int rate = 0, channels = 0;
        sound.getFormat(rate, channels);
        EXPECT_EQ(rate, c.rate) << c.what;
        EXPECT_EQ(channels, c.channels) << c.what;
        // Two bytes a sample at the file's own rate and channel count: 1600, 800 and 1200 bytes.
        // Had the sounds been converted when loaded, each would hold 800 * 4 = 3200.
        EXPECT_EQ(system.heldBytes(), uint64_t(std::lround(period * 20)) * 2 * uint64_t(c.channels)) << c.what;
        Channel ch = play(sound);
        // Twenty periods at the output rate, however many the file held.
        std::vector<float> out = render(800 + 10);
        // The first and last frames hold the sound's ends instead of the
        // neighbours a longer wave would have: only the inside is compared.
        double worst = 0;
        for (int k = 0; k < 800; ++k) {
            ASSERT_EQ(out[2 * k], out[2 * k + 1]) << c.what << ", frame " << k;
            if (k >= 8 && k < 792) worst = std::max(worst, std::abs(out[2 * k] - 0.5 * std::sin(2 * M_PI * k / 40.0)));
        }
        // At the output rate only the rounding to 16 bits remains, at most about 0.000015. Other
        // rates are interpolated between file frames, so they get a wider limit.
        EXPECT_LT(worst, c.rate == kRate ? 1e-4 : 5e-3) << c.what;
        EXPECT_EQ(out[2 * 800], 0.0f) << c.what << ": and no longer";
        EXPECT_FALSE(playing(ch)) << c.what;
        // Gives its bytes back, since heldBytes counts the whole mixer and the next case expects
        // to find its own sound alone.
        sound.release();
    }
}

TEST_F(MixerTest, ALoopOfALowerRateWrapsWithoutASeam) {
    // 400 frames at 4000 Hz hold eight whole periods: looped and raised to
    // 8000 Hz, the output is one unbroken sine across every wrap. Without
    // neighbours taken across the wrap, the frames next to it are off by
    // several per cent.
    ScratchFolder folder;
    audiotest::writeFile("loop.wav", audiotest::wav16(1, kRate / 2, sine(400, 50.0, 1)));
    Sound sound;
    ASSERT_EQ(system.createSound("loop.wav", sound), Result::Ok);
    Channel ch = play(sound, nullptr, true);
    ch.setMode(Mode::LoopNormal);
    ch.setLoopCount(-1);
    ch.setPaused(false);
    // Three passes of 800 output frames and one frame more, so that the third wrap is crossed too.
    std::vector<float> out = render(3 * 800 + 1);
    double worst = 0, atWrap = 0;
    for (int k = 0; k <= 3 * 800; ++k) {
        const double error = std::abs(out[2 * k] - 0.5 * std::sin(2 * M_PI * k / 100.0));
        worst = std::max(worst, error);
        // The four frames on either side of a wrap are tracked separately, so a failure tells a
        // seam from a general error.
        if (k % 800 >= 796 || k % 800 <= 3) atWrap = std::max(atWrap, error);
    }
    EXPECT_LT(worst, 2e-3);
    EXPECT_LT(atWrap, 2e-3);
    uint64_t position = 0;
    ch.getPosition(position);
    EXPECT_EQ(position, 0u) << "three wraps of 400 frames, then half a frame in";
}

TEST_F(MixerTest, ALongSoundIsReadWhenPlayedAndLetGoWhenNoChannelPlaysIt) {
    ScratchFolder folder;
    // Set before the sounds are created. At 8000 Hz the 1000-frame file lies above the limit and
    // the 100-frame one below it.
    system.setOnDemandSeconds(0.1);  // 800 frames
    std::vector<int16_t> ramp;
    for (int i = 0; i < 1000; ++i) {
        ramp.push_back(int16_t(i));
        // The right side is the negative of the left, so swapped sides or a shifted frame would
        // show in the comparison below.
        ramp.push_back(int16_t(-i));
    }
    audiotest::writeFile("long.wav", audiotest::wav16(2, kRate, ramp));
    audiotest::writeFile("short.wav", audiotest::wav16(2, kRate, std::vector<int16_t>(2 * 100, 7)));
    Sound longSound, shortSound;
    ASSERT_EQ(system.createSound("long.wav", longSound), Result::Ok);
    ASSERT_EQ(system.createSound("short.wav", shortSound), Result::Ok);
    uint64_t onDemand = 99;
    EXPECT_EQ(system.heldBytes(&onDemand), 400u) << "only the short one is held";
    EXPECT_EQ(onDemand, 0u);
    uint64_t length = 0;
    longSound.getLength(length);
    EXPECT_EQ(length, 1000u) << "known without being held";

    // Two channels share one reading; a same-rate loop is exact at its wrap.
    Channel a = play(longSound, nullptr, true);
    a.setMode(Mode::LoopNormal);
    a.setPaused(false);
    // The short sound's 400 bytes plus 1000 frames of 4 bytes. They are there before any frame is
    // rendered, so the mixing does not have to wait for the file.
    EXPECT_EQ(system.heldBytes(&onDemand), 4400u);
    EXPECT_EQ(onDemand, 4000u);
    std::vector<float> out = render(1500);
    for (int k = 0; k < 1500; ++k) {
        // Equality can be exact, because a small integer divided by 32768 has an exact float value
        // and nothing is interpolated at equal rates.
        ASSERT_EQ(out[2 * k], float(k % 1000) / 32768.0f) << "frame " << k;
        ASSERT_EQ(out[2 * k + 1], -float(k % 1000) / 32768.0f) << "frame " << k;
    }
    Channel b = play(longSound);
    EXPECT_EQ(system.heldBytes(&onDemand), 4400u);

    // Held while a channel plays it, even paused; let go once none does.
    a.setPaused(true);
    // Exactly the length of the sound, so b ends here while a stays paused halfway.
    render(1000);
    EXPECT_FALSE(playing(b));
    system.update();
    EXPECT_EQ(system.heldBytes(&onDemand), 4400u) << "the paused loop still holds it";
    a.stop();
    EXPECT_EQ(system.heldBytes(&onDemand), 4400u) << "freed on the game's thread, not where the channel ends";
    system.update();
    EXPECT_EQ(system.heldBytes(&onDemand), 400u);
    EXPECT_EQ(onDemand, 0u);

    // Read again when played again; a file gone since load is refused with
    // its reason and nothing starts.
    Channel c = play(longSound);
    // The right side is read because it is negative in the file: frame 0 is 0 and frame 1 is -1 /
    // 32768.
    EXPECT_EQ(render(1)[1], 0.0f);
    EXPECT_FLOAT_EQ(render(1)[1], -1.0f / 32768.0f) << "from the beginning";
    c.stop();
    system.update();
    // Must come after the update above. While the samples were still held, playing would not need
    // the file and the failure below would not happen.
    std::filesystem::remove("long.wav");
    Channel d;
    std::string why;
    EXPECT_EQ(system.playSound(longSound, nullptr, false, d, &why), Result::FileError);
    EXPECT_EQ(why, "cannot be opened");
    EXPECT_EQ(system.playingChannels(), 0);
    EXPECT_EQ(system.playSound(shortSound, nullptr, false, d), Result::Ok);
}

TEST_F(MixerTest, ReadOnFirstPlayAShortSoundIsHeldFromItsFirstPlayOnAndNeverBefore) {
    ScratchFolder folder;
    // Set before the sounds are created, so that creating them reads their shape but leaves their
    // samples in the file.
    system.setReadOnFirstPlay(true);
    audiotest::writeFile("click.wav", audiotest::wav16(2, kRate, std::vector<int16_t>(2 * 100, 7)));
    audiotest::writeFile("never.wav", audiotest::wav16(1, kRate, std::vector<int16_t>(300, 1)));
    audiotest::writeFile("gone.wav", audiotest::wav16(1, kRate, std::vector<int16_t>(50, 1)));
    // Four bytes that begin like a wave file and then break off, so the header check fails.
    audiotest::writeFile("bad.wav", {'R', 'I', 'F', 'F'});
    Sound click, never, gone, bad;
    ASSERT_EQ(system.createSound("click.wav", click), Result::Ok);
    ASSERT_EQ(system.createSound("never.wav", never), Result::Ok);
    ASSERT_EQ(system.createSound("gone.wav", gone), Result::Ok);
    EXPECT_EQ(system.createSound("bad.wav", bad), Result::FileError) << "still checked when created";
    uint64_t length = 0, onDemand = 99;
    never.getLength(length);
    EXPECT_EQ(length, 300u) << "its shape known without its samples";
    EXPECT_EQ(system.heldBytes(&onDemand), 0u);

    Channel a = play(click);
    EXPECT_EQ(system.heldBytes(&onDemand), 400u);
    EXPECT_EQ(onDemand, 0u) << "a short sound is not let go like the music";
    EXPECT_EQ(render(1)[0], 7.0f / 32768.0f);
    // Runs past the 100 frames, so the channel has ended and the update below would be the moment
    // to let go of the samples.
    render(200);
    EXPECT_FALSE(playing(a));
    system.update();
    EXPECT_EQ(system.heldBytes(), 400u) << "kept once no channel plays it";
    // With the file gone, the second play can succeed only from the samples kept in memory.
    std::filesystem::remove("click.wav");
    Channel b = play(click);
    EXPECT_EQ(render(1)[1], 7.0f / 32768.0f) << "played again from what it holds";
    EXPECT_TRUE(playing(b));

    // Never played, so nothing of it is held and its first play has to open the file.
    std::filesystem::remove("gone.wav");
    Channel c;
    std::string why;
    EXPECT_EQ(system.playSound(gone, nullptr, false, c, &why), Result::FileError);
    EXPECT_EQ(why, "cannot be opened");
    EXPECT_EQ(system.heldBytes(), 400u);
}

namespace {
// Tries for about two seconds, 400 times 5 ms, and then asks one last time. A condition that was
// met is evaluated again for the return value, so it must stay true once it is true.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}
}  // namespace

TEST(MixerDeviceTest, TheDummyDeviceMixesOnItsOwnThreadWhileTheGameCalls) {
    // SDL picks its driver from the environment when audio is opened, so this has to come before
    // init.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    mixer::System system;
    ASSERT_EQ(system.init(1024, mixer::Output::Device), Result::Ok);
    ASSERT_TRUE(system.deviceOpen()) << system.deviceError();
    uint64_t clock = 0;
    EXPECT_TRUE(waitFor([&] { return system.getDSPClock(clock) == Result::Ok && clock > 0; }));
    float scratch[2];
    EXPECT_EQ(system.render(scratch, 1), Result::InvalidParam) << "the device owns the clock";

    // The game's thread starts, changes and stops channels while the device mixes.
    std::vector<int16_t> frames(2 * 300, 1000);
    Sound s;
    system.createSoundFromFrames(frames.data(), 300, s);
    ChannelGroup group;
    system.createChannelGroup(group);
    std::vector<Channel> started;
    // More starts than the 1024 channels, so some may be refused when the device does not end
    // sounds quickly enough. In that case c is an empty handle and the calls on it return
    // InvalidHandle.
    for (int i = 0; i < 3000; ++i) {
        Channel c;
        if (system.playSound(s, i % 2 ? &group : nullptr, false, c) == Result::Ok) started.push_back(c);
        c.setVolume(float(i % 10) / 10.0f);
        // The clock was read before the loop and is not refreshed, so some points may already lie
        // in the past when they are added.
        c.addFadePoint(clock + uint64_t(i), 0.5f);
        // The middle entry may have ended or been stopped before; stopping a dead handle must be
        // harmless while the device is mixing.
        if (i % 3 == 0 && !started.empty()) started[started.size() / 2].stop();
        if (i % 100 == 0) group.setPaused(i % 200 == 0);
    }
    // Paused channels still count as playing, so a group left paused would keep the count below
    // from ever reaching 0.
    group.setPaused(false);
    // Every sound is 300 frames long: the device ends them all soon.
    EXPECT_TRUE(waitFor([&] { return system.playingChannels() == 0; }));
    EXPECT_EQ(system.close(), Result::Ok);
}

TEST(MixerDeviceTest, WithoutAnyDeviceTheClockFollowsRealTime) {
    // Names a driver SDL does not have, so opening the device fails, yet init still has to
    // succeed.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    mixer::System system;
    ASSERT_EQ(system.init(1024, mixer::Output::Device), Result::Ok);
    EXPECT_FALSE(system.deviceOpen());
    EXPECT_FALSE(system.deviceError().empty());
    std::vector<int16_t> frames(2 * 100, 1000);
    Sound s;
    system.createSoundFromFrames(frames.data(), 100, s);
    Channel c;
    ASSERT_EQ(system.playSound(s, nullptr, false, c), Result::Ok);
    // A 100-frame sound ends within a few updates of real time.
    EXPECT_TRUE(waitFor([&] {
        // No device thread is mixing, so the wait itself has to call update on each try.
        system.update();
        bool p = false;
        c.isPlaying(p);
        return !p;
    }));
    uint64_t clock = 0;
    system.getDSPClock(clock);
    // The sound can end only after its 100 frames have gone by, so the clock must have counted at
    // least those.
    EXPECT_GE(clock, 100u);
}

// Held, the disk driver (told not to wait between buffers) records exactly
// what the game let through: a sound started at the hold begins at that very
// frame of the file however the device's buffers fall, nothing is mixed past
// the hold, and closing lets a waiting device go.
TEST(MixerDeviceTest, AHeldDeviceMixesUpToTheHoldAndSoundsStartExactlyThere) {
    ScratchFolder folder;
    const std::string recording = (folder.path() / "held.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // The driver writes the mixed samples to this file without any header, so a byte offset in it
    // leads straight to a frame.
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::vector<int16_t> frames(2 * 300, 1000);
    // 2400 is two buffers of 1024 and 352 frames more, so the steps keep landing at different
    // places inside a buffer.
    const uint64_t kStep = 2400;  // a 20th of a second at 48 kHz: not a whole number of buffers
    uint64_t start = 0, soundAt = 0;
    {
        mixer::System system;
        ASSERT_EQ(system.init(64, mixer::Output::Device), Result::Ok);
        ASSERT_TRUE(system.deviceOpen()) << system.deviceError();
        uint64_t clock = 0, heldAt = 0;
        // Clock 0 has already passed, so the hold takes effect at the current frame.
        ASSERT_EQ(system.holdOutputAt(0), Result::Ok) << "where it is now";
        // Time for mixing already under way to finish; the value read next must then stay the same
        // through the second sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(system.getDSPClock(heldAt), Result::Ok);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        system.getDSPClock(clock);
        EXPECT_EQ(clock, heldAt);
        // Not a multiple of the buffer size from where the device stands, so the hold has to cut a
        // buffer in two.
        start = heldAt + 100;  // mid-block
        ASSERT_EQ(system.holdOutputAt(start), Result::Ok);
        ASSERT_EQ(system.waitForClock(start, 5.0), Result::Ok);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        system.getDSPClock(clock);
        EXPECT_EQ(clock, start) << "nothing is mixed past the hold";
        EXPECT_EQ(system.waitForClock(start + 1, 5.0), Result::NotReady) << "the hold stops it short";

        Sound s;
        ASSERT_EQ(system.createSoundFromFrames(frames.data(), 300, s), Result::Ok);
        for (int step = 1; step <= 5; ++step) {
            ASSERT_EQ(system.holdOutputAt(start + kStep * uint64_t(step)), Result::Ok);
            ASSERT_EQ(system.waitForClock(start + kStep * uint64_t(step), 5.0), Result::Ok) << step;
            // The clock stands still at start + 7200 while held, so the sound's first frame is
            // known exactly, however late this thread gets here.
            if (step == 3) {
                Channel c;
                ASSERT_EQ(system.playSound(s, nullptr, false, c), Result::Ok);
                soundAt = start + kStep * 3;
            }
        }
        // Still held at the last step; closing must not wait on the device.
        EXPECT_EQ(system.close(), Result::Ok);
        EXPECT_EQ(system.holdOutputAt(0), Result::NotReady);
    }
    // The environment belongs to the whole process, and later tests should not inherit the
    // recording's settings. By now the mixer's scope has ended, so the recording is no longer
    // being written.
    unsetenv("SDL_DISKAUDIODELAY");
    unsetenv("SDL_DISKAUDIOFILE");
    const std::vector<uint8_t> bytes = readFileBytes(recording);
    // A frame is 4 bytes, left sample first, low byte first. The sample 1000 is stored as 232 and
    // 3, and 232 + 3 * 256 = 1000.
    auto left = [&](uint64_t frame) { return int16_t(bytes[4 * frame] | bytes[4 * frame + 1] << 8); };
    // The device starts paused, and until the mixer lets it run it records
    // whole buffers of silence of its own, as many as the system's
    // scheduling allows (more on a loaded machine): the recording holds the
    // mixer's frame F at F plus that many buffers. So the sound is found in
    // the recording, and it must lie a whole number of buffers past its
    // clock, which no start off by a few frames does.
    uint64_t first = 0;
    while (4 * first + 1 < bytes.size() && left(first) == 0) ++first;
    // Checked before the samples are read: left(first + 300) needs the file to hold 301 frames
    // from first on. It also fails when the search above ran to the end without finding any sound.
    ASSERT_GE(bytes.size(), 4 * (first + 301)) << "the sound is in the recording";
    // Both values are unsigned, so without this check a sound found too early would wrap to a huge
    // difference.
    ASSERT_GE(first, soundAt);
    const uint64_t deviceSilence = first - soundAt;
    // An offset of 2048 leaves 0 and passes; a start two frames late would make it 2050 and leave
    // 2.
    EXPECT_EQ(deviceSilence % 1024, 0u) << deviceSilence << " frames before the mixer's first";
    const int16_t heard = 1000;  // at full volume the frames as given
    EXPECT_EQ(left(first), heard);
    EXPECT_EQ(left(first + 299), heard);
    // First, last and following frame together show that the sound was recorded at its full length
    // of 300 frames and not a frame more.
    EXPECT_EQ(left(first + 300), 0);
}
