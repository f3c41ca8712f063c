// The real game with its sound: on SDL's dummy driver, with no audio device at
// all, and on the disk driver, whose output file must hold the tone played.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "audio/AudioTestSupport.h"
#include "support/EnvVar.h"
#include "support/Files.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;
using namespace audiotest;

namespace {

int countLines(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
    return n;
}

// The game folder's own Assets/Music/ with one 440 Hz tone at half scale,
// at 44100 Hz so that it is converted to the device's rate on the way.
void giveToneAsset(const GameFolder& game) {
    fs::remove(fs::path(game.path()) / "Assets");  // the link to the shared assets
    std::vector<int16_t> tone;
    for (int i = 0; i < 44100 * 2; ++i)
        tone.push_back(int16_t(std::lround(16384.0 * std::sin(2 * M_PI * 440.0 * i / 44100.0))));
    writeFile(fs::path(game.path()) / "Assets/Music/Tone.wav", wav16(1, 44100, tone));
}

}  // namespace

TEST(GameAudioTest, RunsOnTheDummyDriverWithTheDeviceOpen) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy");
    GameFolder game;
    giveToneAsset(game);
    GameRun run = game.run({"--frames", "30", "--sound", "2", "Tone", "--audio-seconds", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(countLines(run.output, "Sound"), 0) << run.output;
    const Json::Value& sound = run.stats["sound"];
    EXPECT_TRUE(sound["device"].asBool());
    EXPECT_EQ(sound["loaded"].asInt(), 1);
    EXPECT_GE(sound["dspClock"].asDouble(), 0.1 * sound["sampleRate"].asDouble()) << "the device consumes sound";
}

TEST(GameAudioTest, RunsWithoutAnyAudioDeviceOnASilentClock) {
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    GameFolder game;
    giveToneAsset(game);
    GameRun run = game.run({"--frames", "30", "--sound", "2", "Tone", "--audio-seconds", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(countLines(run.output, "no audio device"), 1) << run.output;
    EXPECT_EQ(countLines(run.output, "Sound not loaded"), 0) << run.output;
    const Json::Value& sound = run.stats["sound"];
    EXPECT_FALSE(sound["device"].asBool());
    EXPECT_EQ(sound["loaded"].asInt(), 1);
    EXPECT_GE(sound["dspClock"].asDouble(), 0.1 * sound["sampleRate"].asDouble()) << "time goes on without a device";
}

TEST(GameAudioTest, TheDiskDriverRecordsTheToneThatWasPlayed) {
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    GameFolder game;
    giveToneAsset(game);
    const std::string recording = game.path() + "/recording.raw";
    EnvVar file("SDL_DISKAUDIOFILE", recording);
    GameRun run = game.run({"--frames", "10", "--sound", "0", "Tone", "--audio-seconds", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.stats["sound"]["device"].asBool()) << run.output;
    const int rate = run.stats["sound"]["sampleRate"].asInt();

    // Stereo 16-bit frames as the device was fed.
    std::vector<uint8_t> bytes = readFileBytes(recording);
    ASSERT_GE(bytes.size(), 4u * 1024) << "at least one buffer was written";
    std::vector<int16_t> left;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        left.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
        EXPECT_EQ(bytes[i], bytes[i + 2]);
        EXPECT_EQ(bytes[i + 1], bytes[i + 3]);
        if (::testing::Test::HasFailure()) break;  // one report, not thousands
    }
    std::size_t first = 0, last = 0;
    int peak = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != 0) {
            if (!first) first = i;
            last = i;
        }
        peak = std::max(peak, std::abs(int(left[i])));
    }
    ASSERT_GT(peak, 0) << "the recording is silent: " << bytes.size() << " bytes\n"
                       << run.output << run.stats.toStyledString();
    // Half scale at the effect volume 0.7 in a group at full volume.
    EXPECT_NEAR(peak, 0.5 * 0.7 * 32768, 0.01 * 32768);
    // And it is the tone: 880 sign changes a second.
    int crossings = 0;
    for (std::size_t i = first + 1; i <= last; ++i) crossings += (left[i - 1] < 0) != (left[i] < 0);
    double seconds = double(last - first) / rate;
    ASSERT_GT(seconds, 0.05);
    EXPECT_NEAR(crossings / seconds, 880.0, 880.0 * 0.03);
}
