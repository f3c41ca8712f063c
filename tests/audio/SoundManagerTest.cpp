/*
 * Checks the sound manager by rendering its mix into memory and comparing samples, positions and
 * pause states with values worked out by hand. The fixture's files make the mix readable: one
 * track sounds on the left only, one on the right only, and one holds its own frame number. A
 * fixture test calls load() before it plays anything, after any extra files or settings it needs.
 * From then on time moves by rendering, so the number of frames rendered before each step is part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Engine.h"
#include "audio/AudioTestSupport.h"
#include "audio/SoundManager.h"
#include "core/Service.h"
#include "support/ScratchFolder.h"
#include "support/GameWorld.h"

using namespace audiotest;

namespace {

// The files and the output share this rate, so one frame of a file is one frame of output and
// positions can be compared exactly.
constexpr int kRate = 4000;
// 20000 frames. This is the length the tests expect, not a setting handed to the manager.
constexpr int kFade = 5 * kRate;  // five seconds of output
constexpr float kStart = 0.7f;    // both volumes at start

// A sound manager mixing offline over the files of a scratch Assets/Music/.
class SoundManagerTest : public ::testing::Test {
protected:
    // Writes the files but leaves loading to the test. The music tracks last 30000 frames, longer
    // than a fade of 20000, so a track started with a fade does not wrap within it. A sample of
    // 16384 is 0.5 of full scale.
    void SetUp() override {
        // Music: "Left" holds 0.5 on the left only, "Right" 0.5 on the right
        // only, so the mix shows each track of a cross-fade on its own side.
        writeFile("Assets/Music/Left.wav", constantStereo(kRate, 30000, 16384, 0));
        writeFile("Assets/Music/Right.wav", constantStereo(kRate, 30000, 0, 16384));
        // 400 frames are a tenth of a second, short enough for a test to render past the end and
        // see whether the sound loops.
        writeFile("Assets/Music/Effect.wav", constantStereo(kRate, 400, 16384, 16384));
        // Left holds the frame's index: the output tells the position.
        std::vector<int16_t> ramp;
        // The last index, 29999, still fits a signed 16-bit sample, whose limit is 32767.
        for (int i = 0; i < 30000; ++i) {
            ramp.push_back(int16_t(i));
            ramp.push_back(0);
        }
        writeFile("Assets/Music/Ramp.wav", wav16(2, kRate, ramp));
    }
    // Runs before the fixture's members are destroyed, so the service never points to a manager
    // that is gone.
    void TearDown() override { Service<SoundManager>::install(nullptr); }

    // Kept out of SetUp so that a test can add files, set the on-demand limit or capture the
    // output first. The output is chosen and the service installed before the files are loaded.
    void load() {
        sound.useOfflineOutput(kRate);
        Service<SoundManager>::install(&sound);
        sound.loadAllSounds();
    }
    // Moves the mixer on by the given frames. Samples are interleaved, so frame k has its left
    // sample at 2 * k and its right one at 2 * k + 1.
    std::vector<float> render(int frames) {
        std::vector<float> out(std::size_t(2 * frames));
        EXPECT_EQ(sound.system().render(out.data(), frames), mixer::Result::Ok);
        return out;
    }
    // Starts from false, so a channel whose call writes nothing counts as not playing.
    static bool playing(const mixer::Channel& c) {
        bool p = false;
        c.isPlaying(p);
        return p;
    }
    static uint64_t position(const mixer::Channel& c) {
        uint64_t p = 0;
        c.getPosition(p);
        return p;
    }

    // Declared before the manager, so it is constructed first and outlives it.
    ScratchFolder folder;
    SoundManager sound;
};

}  // namespace

TEST_F(SoundManagerTest, AMusicCrossFadeTakesExactlyFiveSecondsOfOutput) {
    load();
    const float full = 0.5f * kStart;
    sound.playMusic("Left");
    // Ten frames beyond the fade show that the level stays at its full value once reached.
    std::vector<float> in = render(kFade + 10);
    for (int k = 0; k < kFade + 10; ++k) {
        // The gain rises by 1/20000 a frame: at frame 5000 it is 0.25, and the sample 0.25 * 0.35
        // = 0.0875.
        ASSERT_NEAR(in[2 * k], full * std::min(1.0, double(k) / kFade), 1e-5) << "fade-in frame " << k;
        ASSERT_EQ(in[2 * k + 1], 0.0f);
    }
    // Taken before the next playMusic, which puts a new channel in its place; without this copy
    // the fading track could no longer be asked about.
    mixer::Channel old = sound.musicChannel();

    sound.playMusic("Right");
    EXPECT_FALSE(sound.musicChannel() == old);
    std::vector<float> out = render(kFade + 10);
    for (int k = 0; k < kFade + 10; ++k) {
        double t = std::min(1.0, double(k) / kFade);
        ASSERT_NEAR(out[2 * k], full * (1.0 - t), 1e-5) << "old track, frame " << k;
        ASSERT_NEAR(out[2 * k + 1], full * t, 1e-5) << "new track, frame " << k;
    }
    // On its last frame the old track is at 0.35 / 20000, about 0.0000175, close to the tolerance
    // used above. These two exact checks are what pin the end of the fade to a single frame.
    EXPECT_GT(out[2 * (kFade - 1)], 0.0f) << "the old track is heard to the last frame of the fade";
    EXPECT_EQ(out[2 * kFade], 0.0f) << "and not one frame longer";
    EXPECT_FALSE(playing(old));
    EXPECT_TRUE(playing(sound.musicChannel()));
}

TEST_F(SoundManagerTest, MusicReadOnDemandLoopsAndCrossFadesExactlyAndIsLetGoAfterItsFade) {
    // Every track here is 7.5 s long: beyond one second, each is read when it
    // starts and let go once its fade-out has ended.
    sound.system().setOnDemandSeconds(1.0);
    load();
    // Two channels of two bytes each over 30000 frames make 120000 bytes.
    const uint64_t track = 30000 * 2 * 2;  // bytes of one track as the file holds it
    uint64_t onDemand = 0;
    sound.system().heldBytes(&onDemand);
    EXPECT_EQ(onDemand, 0u) << "nothing held before it plays";

    // The ramp tells the position: it wraps at frame 30000 without a seam.
    sound.playMusic("Ramp");
    sound.system().heldBytes(&onDemand);
    EXPECT_EQ(onDemand, track);
    // Runs 2000 frames past the end of the ramp, so it wraps once and leaves the track at position
    // 2000.
    std::vector<float> in = render(30000 + 2000);
    // Starts after the fade-in, where the gain is steady and the sample depends on the position
    // alone. Frame 30001 must hold the value for position 1.
    for (int k = kFade; k < 32000; ++k)
        ASSERT_FLOAT_EQ(in[2 * k], float(kStart * (k % 30000) / 32768.0)) << "frame " << k;

    sound.playMusic("Right");
    sound.system().heldBytes(&onDemand);
    EXPECT_EQ(onDemand, 2 * track) << "both tracks through the cross-fade";
    std::vector<float> out = render(kFade + 10);
    for (int k = 0; k < kFade + 10; ++k) {
        const double t = std::min(1.0, double(k) / kFade);
        // The old track goes on from position 2000 while its gain falls, so both the place and the
        // fade are checked in one number.
        ASSERT_NEAR(out[2 * k], kStart * ((2000 + k) % 30000) / 32768.0 * (1.0 - t), 1e-5) << "old, frame " << k;
        ASSERT_NEAR(out[2 * k + 1], 0.5 * kStart * t, 1e-5) << "new track, frame " << k;
    }
    EXPECT_EQ(out[2 * kFade], 0.0f) << "the old track ends with its fade";
    // The held bytes are read again only after this call, the point by which the finished track
    // must have been let go.
    sound.update();
    sound.system().heldBytes(&onDemand);
    EXPECT_EQ(onDemand, track) << "and its samples go with it";
}

TEST_F(SoundManagerTest, ATrackReplacedWhileFadingInFadesOutFromWhereItWas) {
    load();
    const float full = 0.5f * kStart;
    sound.playMusic("Left");
    // 5000 of 20000 frames bring the gain to 0.25, and the fade-out has to start there rather than
    // jump to full volume.
    render(kFade / 4);  // a quarter of the way in
    sound.playMusic("Right");
    std::vector<float> out = render(kFade + 10);
    for (int k = 0; k < kFade + 10; ++k) {
        double t = std::min(1.0, double(k) / kFade);
        // The fall from a quarter still takes the whole five seconds: it begins at 0.35 * 0.25 =
        // 0.0875 and is half of that at frame 10000.
        ASSERT_NEAR(out[2 * k], full * 0.25 * (1.0 - t), 1e-5) << "old track, frame " << k;
        ASSERT_NEAR(out[2 * k + 1], full * t, 1e-5) << "new track, frame " << k;
    }
}

TEST_F(SoundManagerTest, PlayingTheSameTrackAgainRestartsItOnANewChannelCrossFaded) {
    load();
    sound.playMusic("Ramp");
    render(kFade);
    mixer::Channel old = sound.musicChannel();
    EXPECT_EQ(position(old), uint64_t(kFade));

    sound.playMusic("Ramp");
    mixer::Channel fresh = sound.musicChannel();
    EXPECT_FALSE(fresh == old);
    EXPECT_EQ(position(fresh), 0u) << "from the beginning";
    // Half a fade is as far as the old track can go without wrapping: it starts at 20000 and its
    // last frame here is 29999.
    std::vector<float> out = render(kFade / 2);
    // Both are heard: the old one where it was, the new one from the start.
    for (int k = 0; k < kFade / 2; k += 997) {
        double t = double(k) / kFade;
        // The old ramp's fall and the new one's rise cancel out: the bracket comes to 20000 for
        // every k, so the expected level is a flat 0.7 * 20000 / 32768, about 0.427.
        double expected = kStart * ((kFade + k) * (1.0 - t) + k * t) / 32768.0;
        ASSERT_NEAR(out[2 * k], expected, 1e-4) << "frame " << k;
    }
    // Completes the fade, after which the old channel must have ended and the new one stand at
    // frame 20000.
    render(kFade / 2);
    EXPECT_FALSE(playing(old));
    EXPECT_EQ(position(fresh), uint64_t(kFade));
}

TEST_F(SoundManagerTest, PausingDuringACrossFadePausesOnlyTheNewTrack) {
    load();
    const float full = 0.5f * kStart;
    sound.playMusic("Left");
    render(kFade);
    sound.playMusic("Right");
    // Puts the pause 1000 frames into the cross-fade, with both tracks sounding.
    render(1000);
    mixer::Channel fresh = sound.musicChannel();

    sound.pauseLevelChannels();
    std::vector<float> out = render(kFade);
    for (int k = 0; k < kFade; ++k) {
        ASSERT_EQ(out[2 * k + 1], 0.0f) << "the new track is paused";
        // The old track is already 1000 frames into its fade, so it reaches silence at k = 19000
        // although the level is paused.
        double t = std::min(1.0, double(1000 + k) / kFade);
        ASSERT_NEAR(out[2 * k], full * (1.0 - t), 1e-5) << "the old track fades on, frame " << k;
    }
    EXPECT_EQ(position(fresh), 1000u);

    sound.resumeLevelChannels();
    out = render(10);
    // Index 1 is the right side of the first frame, where the new track alone can be heard.
    EXPECT_GT(out[1], 0.0f);
    EXPECT_EQ(position(fresh), 1010u) << "it continues where it was";
}

TEST_F(SoundManagerTest, EffectsGoToTheGroupTheFirstSetFlagNames) {
    load();
    struct Case {
        bool crowd, ambience, voice, announcement;
        SoundGroup expected;
    };
    // With no flag set the effect goes to World. With several, the order crowd, ambience, voice,
    // announcement decides: voice and announcement together give Voice, and all four give Crowd.
    const Case cases[] = {
        {false, false, false, false, SoundGroup::World},       {true, false, false, false, SoundGroup::Crowd},
        {false, true, false, false, SoundGroup::Ambience},     {false, false, true, false, SoundGroup::Voice},
        {false, false, false, true, SoundGroup::Announcement}, {true, true, true, true, SoundGroup::Crowd},
        {false, true, true, false, SoundGroup::Ambience},      {false, false, true, true, SoundGroup::Voice},
    };
    for (const Case& c : cases) {
        mixer::Channel ch = sound.playSound("Effect", false, c.crowd, c.ambience, c.voice, c.announcement);
        mixer::ChannelGroup group;
        ASSERT_EQ(ch.getChannelGroup(group), mixer::Result::Ok);
        EXPECT_TRUE(group == sound.group(c.expected)) << int(c.expected);
        EXPECT_TRUE(ch == sound.lastEffectChannel());
        // Starts from true, so the check passes only if the channel reports that it is running.
        bool paused = true;
        ch.getPaused(paused);
        EXPECT_FALSE(paused);
        // Ends the effect so that it does not add to the levels measured below.
        ch.stop();
    }
    // At the effect volume; played once unless looped.
    mixer::Channel once = sound.playSound("Effect", false, false, false, true, false);
    mixer::Channel looped = sound.playSound("Effect", true, false, false, true, false);
    std::vector<float> out = render(1200);
    // Both effects sound at first and add up to 2 * 0.35 = 0.7. By frame 1100 the 400 frames of
    // the first are long over, and the looped one is left with 0.35.
    EXPECT_NEAR(out[0], 2 * 0.5f * kStart, 1e-6);
    EXPECT_NEAR(out[2 * 1100], 0.5f * kStart, 1e-6);
    EXPECT_FALSE(playing(once));
    EXPECT_TRUE(playing(looped));
}

TEST_F(SoundManagerTest, UnknownNamesAreIgnoredSilently) {
    load();
    testing::internal::CaptureStdout();
    mixer::Channel none = sound.playSound("Missing", true, false, false, false, false);
    // playSound adds the extension itself, so this asks for "Effect.wav.wav", which does not
    // exist.
    mixer::Channel doubled = sound.playSound("Effect.wav", false, false, false, false, false);
    sound.playMusic("Missing");
    mixer::Channel component;
    sound.playComponentSound("Missing.wav", 1.0f, true, component);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(playing(none));
    EXPECT_FALSE(playing(doubled));
    EXPECT_FALSE(playing(sound.musicChannel()));
    EXPECT_FALSE(playing(component));
    EXPECT_EQ(sound.system().playingChannels(), 0);
}

TEST_F(SoundManagerTest, AComponentTrackWithoutItsExtensionNeverPlays) {
    load();
    mixer::Channel component;
    sound.playComponentSound("Effect", 1.0f, false, component);
    EXPECT_FALSE(playing(component));
    EXPECT_EQ(sound.system().playingChannels(), 0);
    // The same text finds the file through playSound, which adds ".wav".
    EXPECT_TRUE(playing(sound.playSound("Effect", false, false, false, false, false)));
}

TEST_F(SoundManagerTest, AComponentTrackStartsPausedAtItsVolumeTimesTheEffectVolume) {
    load();
    for (bool loop : {false, true}) {
        mixer::Channel ch;
        sound.playComponentSound("Effect.wav", 0.5f, loop, ch);
        ASSERT_TRUE(playing(ch));
        EXPECT_TRUE(ch == sound.lastEffectChannel());
        mixer::ChannelGroup group;
        ch.getChannelGroup(group);
        EXPECT_TRUE(group == sound.worldChannel());
        EXPECT_EQ(render(10)[0], 0.0f) << "paused until the owner unpauses it";
        ch.setPaused(false);
        std::vector<float> out = render(1000);
        // The sample 0.5, the component's volume 0.5 and the effect volume 0.7 give 0.175.
        EXPECT_NEAR(out[0], 0.5f * 0.5f * kStart, 1e-6);
        EXPECT_EQ(playing(ch), loop) << "a 400-frame track after 1000 frames";
        ch.stop();
    }
}

TEST_F(SoundManagerTest, VolumesStartAtSevenTenthsAreClampedAndApplyAtOnce) {
    load();
    EXPECT_FLOAT_EQ(sound.musicVolume(), kStart);
    EXPECT_FLOAT_EQ(sound.effectVolume(), kStart);
    sound.playMusic("Left");
    // Takes the music to its full level, so the fade has no part in the numbers below.
    render(kFade);
    mixer::Channel early = sound.playSound("Effect", true, false, false, false, false);
    EXPECT_NEAR(render(1)[1], 0.5f * kStart, 1e-6);

    sound.setMusicVolume(1.3f);
    EXPECT_FLOAT_EQ(sound.musicVolume(), 1.0f);
    sound.setEffectVolume(0.5f);
    std::vector<float> out = render(1);
    // The effect is equal on both sides and the music is on the left only, so left minus right
    // leaves the music and the right side alone shows the effect.
    EXPECT_NEAR(out[0] - out[1], 0.5f * 1.0f, 1e-6) << "the music channel at once";
    // The channel keeps the 0.7 it started with while its group takes the new 0.5: 0.5 * 0.7 * 0.5
    // = 0.175.
    EXPECT_NEAR(out[1], 0.5f * kStart * 0.5f, 1e-6) << "an earlier effect: its start volume times the new one";
    for (int g = 0; g < kSoundGroupCount; ++g) {
        float v = 0;
        sound.group(SoundGroup(g)).getVolume(v);
        EXPECT_FLOAT_EQ(v, 0.5f) << "group " << g;
    }
    early.stop();
    sound.playSound("Effect", false, false, false, true, false);
    // An effect started now has 0.5 as its own volume and passes through a group at 0.5, so the
    // setting counts twice: 0.125 rather than 0.25.
    EXPECT_NEAR(render(1)[1], 0.5f * 0.5f * 0.5f, 1e-6) << "a new effect";

    // Values outside 0 to 1 are held at the nearer end, as 1.3 was above.
    sound.setMusicVolume(-0.1f);
    sound.setEffectVolume(2.0f);
    EXPECT_FLOAT_EQ(sound.musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(sound.effectVolume(), 1.0f);
}

TEST_F(SoundManagerTest, TheLevelPauseTakesTheMusicAndAllFiveGroupsButNoSingleChannel) {
    load();
    sound.playMusic("Ramp");
    std::vector<mixer::Channel> effects;
    // At g = 0 no flag is set, which gives World; 1 to 4 set one flag each, so every level group
    // gets one looped effect.
    for (int g = 0; g < kLevelSoundGroupCount; ++g)
        effects.push_back(sound.playSound("Effect", true, g == 1, g == 2, g == 3, g == 4));
    mixer::Channel ownPause;
    sound.playComponentSound("Effect.wav", 1.0f, true, ownPause);  // paused by its owner
    render(100);

    sound.pauseLevelChannels();
    for (float v : render(500)) ASSERT_EQ(v, 0.0f);
    // The positions show that the channels stood still: silence alone would also come from a
    // volume of zero.
    EXPECT_EQ(position(sound.musicChannel()), 100u);
    for (const mixer::Channel& c : effects) EXPECT_EQ(position(c), 100u);

    sound.resumeLevelChannels();
    render(10);
    EXPECT_EQ(position(sound.musicChannel()), 110u);
    for (const mixer::Channel& c : effects) EXPECT_EQ(position(c), 110u);
    // Starts from false, so the owner's pause must be reported by the channel itself. Resuming the
    // level must not undo it.
    bool paused = false;
    ownPause.getPaused(paused);
    EXPECT_TRUE(paused) << "the owner's pause stays";

    // The interface's clicks are no part of the level: they play on.
    mixer::Channel click = sound.playSound("Effect", SoundGroup::Interface, true);
    sound.pauseLevelChannels();
    EXPECT_TRUE(sound.musicPaused());
    EXPECT_FALSE(sound.groupPaused(SoundGroup::Interface));
    render(10);
    // The click started after the last render, so its ten frames are those rendered during the
    // pause, while the music stays at 110.
    EXPECT_EQ(position(click), 10u);
    EXPECT_EQ(position(sound.musicChannel()), 110u);
    sound.resumeLevelChannels();
}

TEST_F(SoundManagerTest, BrokenFilesAreNamedOnceEachAndTheOthersStillLoad) {
    std::vector<uint8_t> good = constantStereo(kRate, 100, 1000, 1000);
    // Thirty bytes end inside the format chunk, whose 16 bytes of content start at offset 20.
    writeFile("Assets/Music/Truncated.wav", std::vector<uint8_t>(good.begin(), good.begin() + 30));
    std::vector<uint8_t> header = good;
    // Spoils the first letter of the "RIFF" tag and leaves the rest whole.
    header[0] = 'X';
    writeFile("Assets/Music/Header.wav", header);
    std::vector<uint8_t> encoding = good;
    // Offset 20 is the low byte of the format tag, after 12 bytes of RIFF header and 8 of chunk
    // header.
    encoding[20] = 0x11;  // IMA ADPCM
    writeFile("Assets/Music/Encoding.wav", encoding);
    std::vector<uint8_t> oversized = good;
    // The data size lies at offsets 40 to 43, low byte first, so this sets its highest byte while
    // the file still holds 400 bytes of samples.
    oversized[43] = 0x40;  // the data chunk claims a gigabyte
    writeFile("Assets/Music/Oversized.wav", oversized);
    // Valid sound under another extension: it must be passed over by name, without a complaint.
    writeFile("Assets/Music/Notes.txt", good);
    writeFile("Assets/Music/Loud.WAV", good);  // the extension is compared exactly

    testing::internal::CaptureStdout();
    load();
    std::string printed = testing::internal::GetCapturedStdout();
    std::istringstream lines(printed);
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) seen.push_back(line);
    ASSERT_EQ(seen.size(), 4u) << printed;
    for (const char* name : {"Encoding.wav", "Header.wav", "Oversized.wav", "Truncated.wav"}) {
        int count = 0;
        for (const std::string& line : seen)
            count += line.find(std::string("Assets/Music/") + name) != std::string::npos;
        EXPECT_EQ(count, 1) << name << " in:\n" << printed;
    }
    // The four files from SetUp and the four broken ones. Notes.txt and Loud.WAV are not listed,
    // and of the eight only the good four become sounds.
    EXPECT_EQ(sound.fileNames().size(), 8u);
    EXPECT_EQ(sound.soundCount(), 4u);
    for (const char* name : {"Effect.wav", "Left.wav", "Ramp.wav", "Right.wav"}) EXPECT_TRUE(sound.hasSound(name));
    EXPECT_TRUE(playing(sound.playSound("Effect", false, false, false, false, false)));
}

TEST_F(SoundManagerTest, AfterReleaseEveryCallIsHarmless) {
    load();
    sound.playMusic("Left");
    mixer::Channel effect = sound.playSound("Effect", true, false, false, false, false);
    sound.release();
    // The handle outlives the release and must still answer, with false.
    EXPECT_FALSE(playing(effect));
    EXPECT_FALSE(playing(sound.playSound("Effect", false, false, false, false, false)));
    sound.playMusic("Right");
    sound.pauseLevelChannels();
    sound.resumeLevelChannels();
    sound.setMusicVolume(0.2f);
    sound.setEffectVolume(0.2f);
    sound.update();
    // A second release, after calls made on the released manager, must do no harm either.
    sound.release();
    EXPECT_FALSE(playing(sound.musicChannel()));
}

// Uses no fixture, because the fixture's SetUp would create the very folder that has to be absent
// here.
TEST(SoundManagerEmptyTest, NoMusicFolderGivesNoSoundsAndNoComplaint) {
    ScratchFolder folder;
    SoundManager sound;
    sound.useOfflineOutput(kRate);
    Service<SoundManager>::install(&sound);
    testing::internal::CaptureStdout();
    sound.loadAllSounds();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Service<SoundManager>::install(nullptr);
    EXPECT_EQ(sound.soundCount(), 0u);
    sound.playMusic("Anything");
    EXPECT_EQ(sound.system().playingChannels(), 0);
}
