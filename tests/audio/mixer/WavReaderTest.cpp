/*
 * Builds small WAV files byte by byte and checks what the decoder makes of them. Good files must
 * give the expected channel count, rate, frame count and samples; broken or cut ones must be
 * refused with a reason in `why`. Further tests cover the rule for sample rates, where a lower
 * rate is kept and a higher one converted to the output's, and reading from disk through
 * loadWavFile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "audio/AudioTestSupport.h"
#include "audio/mixer/WavReader.h"
#include "support/ScratchFolder.h"
#include "support/GameWorld.h"

using namespace audiotest;

namespace {

struct DecodeCase {
    const char* what;
    std::vector<uint8_t> file;
    int channels;
    std::vector<int16_t> expected;  // the frames as held, in the file's channel count
};

std::vector<uint8_t> floatBytes(const std::vector<float>& v) {
    std::vector<uint8_t> d;
    for (float f : v) {
        // The bits are copied as they are, so NaN and values beyond full scale reach the decoder
        // unchanged. memcpy does this without the undefined behaviour of reading a float through
        // an integer pointer.
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(d, bits);
    }
    return d;
}

std::vector<uint8_t> extensiblePcm16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> data = pcm16Bytes(samples);
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    // A RIFF size counts what follows the size field: 4 for WAVE, 8 + 40 for the format chunk, 8
    // for the data header, then the samples. Two 16-bit samples give 64, in a file of 72 bytes.
    put32(b, uint32_t(4 + 8 + 40 + 8 + data.size()));
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    // The format chunk is 16 bytes of basic fields, 2 for the extension size and 22 of extension.
    // A change to the fields below must keep this number and the RIFF size in step.
    put32(b, 40);
    put16(b, 0xFFFE);
    put16(b, channels);
    put32(b, rate);
    // Bytes per second, followed by bytes per frame. For stereo at 8000 Hz these are 32000 and 4.
    put32(b, rate * channels * 2);
    put16(b, uint16_t(channels * 2));
    put16(b, 16);
    put16(b, 22);  // extension size
    put16(b, 16);  // valid bits
    put32(b, 3);   // speaker mask
    const uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    b.insert(b.end(), guid, guid + 16);
    putTag(b, "data");
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

}  // namespace

TEST(WavReaderTest, EveryEncodingBecomesStereo16BitWithTheSameValues) {
    std::vector<uint8_t> pcm24;
    for (int32_t v : {0x400000, -0x200000}) {  // 0.5 and -0.25
        // Lowest byte first, as WAV stores it. Dropping that byte on decoding leaves 0x4000 =
        // 16384 for the first value and -0x2000 = -8192 for the second.
        pcm24.push_back(uint8_t(v));
        pcm24.push_back(uint8_t(v >> 8));
        pcm24.push_back(uint8_t(v >> 16));
    }
    std::vector<uint8_t> pcm32;
    put32(pcm32, 0x40000000u);
    // Eight-bit samples are unsigned with 128 as silence, so 192 becomes (192 - 128) * 256 = 16384
    // and 0 becomes -32768. Floats are scaled by 32768, so 0.25 gives 8192; -2.0 is held at the
    // lowest sample value, and NaN turns into 0.
    std::vector<DecodeCase> cases = {
        {"8-bit mono (unsigned)", wavBytes(1, 1, 8000, 8, {128, 192, 0}), 1, {0, 16384, -32768}},
        {"16-bit mono", wav16(1, 8000, {1000, -2000}), 1, {1000, -2000}},
        {"16-bit stereo", wav16(2, 8000, {1, 2, -3, -4}), 2, {1, 2, -3, -4}},
        {"24-bit stereo", wavBytes(1, 2, 8000, 24, pcm24), 2, {16384, -8192}},
        {"32-bit PCM mono", wavBytes(1, 1, 8000, 32, pcm32), 1, {16384}},
        {"float mono, clipped", wavBytes(3, 1, 8000, 32, floatBytes({0.5f, -2.0f, NAN})), 1, {16384, -32768, 0}},
        {"float stereo", wavBytes(3, 2, 8000, 32, floatBytes({0.25f, -0.5f})), 2, {8192, -16384}},
        {"extensible PCM", extensiblePcm16(2, 8000, {7, -7}), 2, {7, -7}},
    };
    for (const DecodeCase& c : cases) {
        mixer::PcmSound out;
        std::string why;
        ASSERT_TRUE(mixer::decodeWav(c.file.data(), c.file.size(), 8000, out, why)) << c.what << ": " << why;
        EXPECT_EQ(out.channels, c.channels) << c.what;
        EXPECT_EQ(out.rate, 8000) << c.what;
        // The expected list counts single samples, so it is divided by the channels to get frames.
        EXPECT_EQ(out.frames, c.expected.size() / std::size_t(c.channels)) << c.what;
        EXPECT_EQ(out.samples, c.expected) << c.what;
        // The shape alone, as a long sound is checked at load, agrees.
        mixer::PcmSound shape;
        ASSERT_TRUE(mixer::decodeWav(c.file.data(), c.file.size(), 8000, shape, why, false)) << c.what;
        EXPECT_EQ(shape.frames, out.frames) << c.what;
        EXPECT_TRUE(shape.samples.empty()) << c.what;
    }
}

TEST(WavReaderTest, ALowerRateIsKeptAndAHigherOneBroughtDownToTheOutputRate) {
    // A 441 Hz sine at 22050 Hz stays at 22050 Hz for an output of 48000:
    // the mixer raises it as it mixes.
    std::vector<int16_t> s;
    for (int i = 0; i < 2205; ++i) s.push_back(int16_t(std::lround(16000.0 * std::sin(2 * M_PI * 441.0 * i / 22050))));
    std::vector<uint8_t> low = wav16(1, 22050, s);
    mixer::PcmSound out;
    std::string why;
    ASSERT_TRUE(mixer::decodeWav(low.data(), low.size(), 48000, out, why)) << why;
    EXPECT_EQ(out.rate, 22050);
    // Exact equality shows that the samples were passed through and not resampled.
    EXPECT_EQ(out.samples, s);

    // The same wave at 96000 Hz is converted once to 48000: the length
    // follows the rate and the wave stays a sine of the same pitch.
    const int inRate = 96000, outRate = 48000, inFrames = 9600;
    std::vector<int16_t> stereo;
    for (int i = 0; i < inFrames; ++i)
        for (int c = 0; c < 2; ++c)
            stereo.push_back(int16_t(std::lround(16000.0 * std::sin(2 * M_PI * 441.0 * i / inRate))));
    std::vector<uint8_t> file = wav16(2, inRate, stereo);
    // The same `out` is used again, so the decoder has to replace the mono sound of the first
    // half, samples included, and not add to it.
    ASSERT_TRUE(mixer::decodeWav(file.data(), file.size(), outRate, out, why)) << why;
    EXPECT_EQ(out.rate, outRate);
    EXPECT_EQ(out.channels, 2);
    // 9600 frames at twice the output rate become 4800. The length is rounded up when the division
    // leaves a remainder.
    EXPECT_EQ(out.frames, uint64_t(std::ceil(double(inFrames) * outRate / inRate)));
    double worst = 0;
    // Ten frames at each end are left out, where the wave has no neighbours on one side. Writing j
    // + 10 on the left avoids an unsigned subtraction that would wrap for a very short result.
    for (uint64_t j = 10; j + 10 < out.frames; ++j) {
        double ideal = 16000.0 * std::sin(2 * M_PI * 441.0 * double(j) / outRate);
        worst = std::max(worst, std::abs(out.samples[2 * j] - ideal));
        EXPECT_EQ(out.samples[2 * j], out.samples[2 * j + 1]);
    }
    EXPECT_LT(worst, 16000.0 * 0.01);

    // Float samples far beyond full scale clip before they are resampled:
    // a steady full-scale run stays at full scale.
    std::vector<uint8_t> loud = wavBytes(3, 1, 96000, 32, floatBytes(std::vector<float>(16, 3e38f)));
    ASSERT_TRUE(mixer::decodeWav(loud.data(), loud.size(), outRate, out, why)) << why;
    ASSERT_EQ(out.frames, 8u);
    for (int16_t v : out.samples) ASSERT_EQ(v, 32767);
}

TEST(WavReaderTest, BrokenFilesAreRefusedWithAReason) {
    std::vector<uint8_t> good = wav16(2, 8000, {1, 2, 3, 4, 5, 6});
    // Overwrites bytes of a copy in place, so the file keeps its length and each case changes one
    // field. Offset 12 is the format chunk's tag, 16 its size, 20 the encoding, 22 the channels,
    // 24 the rate, 32 the block size, 34 the sample size and 40 the data size.
    auto with = [&](std::size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    struct BadCase {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    };
    // One changed field can break a second rule: three channels no longer match the block size of
    // 4, yet the channel count must be the reason given. Reordering the decoder's checks can
    // therefore fail these cases. Renaming the format chunk to junk makes it an unknown chunk, so
    // what is reported is the missing format.
    std::vector<BadCase> cases = {
        {"empty", {}, "truncated"},
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'}), "not a RIFF/WAVE"},
        {"not WAVE", with(8, {'A', 'V', 'I', ' '}), "not a RIFF/WAVE"},
        {"ADPCM", with(20, {2, 0}), "unsupported encoding 2"},
        {"MPEG", with(20, {0x55, 0}), "unsupported encoding 85"},
        {"three channels", with(22, {3, 0}), "unsupported channel count"},
        {"12-bit PCM", with(34, {12, 0}), "unsupported PCM sample size"},
        {"16-bit float", wavBytes(3, 1, 8000, 16, {0, 0}), "unsupported float sample size"},
        {"rate 0", with(24, {0, 0, 0, 0}), "unsupported sample rate"},
        {"block size lies", with(32, {3, 0}), "block size"},
        {"data larger than the file", with(40, {0xFF, 0xFF, 0xFF, 0x7F}), "larger than the file"},
        {"format chunk larger than the file", with(16, {0xFF, 0xFF, 0, 0}), "larger than the file"},
        {"short format chunk", with(16, {8, 0, 0, 0}), "too short"},
        {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
        {"no format chunk", with(12, {'j', 'u', 'n', 'k'}), "no format chunk"},
    };
    for (const BadCase& c : cases) {
        mixer::PcmSound out;
        std::string why;
        EXPECT_FALSE(mixer::decodeWav(c.file.data(), c.file.size(), 8000, out, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // Only a part of the message is compared, which leaves the decoder free to put more detail
        // around it.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(WavReaderTest, EveryTruncationOfAFileIsRefusedWithoutReadingPastIt) {
    std::vector<uint8_t> good = wav16(2, 8000, {1, 2, 3, 4, 5, 6, 7, 8});
    // The full file is 60 bytes, 44 of header and 16 of samples. Lengths from 44 on have a whole
    // header but too few samples; they must be refused too, not played as a shorter sound.
    for (std::size_t length = 0; length < good.size(); ++length) {
        // A copy of exactly `length` bytes, so a read past it is a real fault
        // that the address sanitizer build reports.
        std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(length));
        mixer::PcmSound out;
        std::string why;
        EXPECT_FALSE(mixer::decodeWav(cut.data(), cut.size(), 8000, out, why)) << "length " << length;
    }
    mixer::PcmSound out;
    std::string why;
    // The uncut file decodes, so the refusals above come from the missing bytes and not from the
    // file itself.
    EXPECT_TRUE(mixer::decodeWav(good.data(), good.size(), 8000, out, why)) << why;
}

TEST(WavReaderTest, FilesOnDiskAreReadOrNamedAsMissing) {
    ScratchFolder folder;
    writeFile("ok.wav", wav16(1, 8000, {5, 6}));
    mixer::PcmSound out;
    std::string why;
    EXPECT_TRUE(mixer::loadWavFile("ok.wav", 8000, out, why)) << why;
    EXPECT_EQ(out.frames, 2u);
    EXPECT_FALSE(mixer::loadWavFile("absent.wav", 8000, out, why));
    EXPECT_EQ(why, "cannot be opened");
    // On Linux a folder can often be opened for reading and fails only at the read. The refusal is
    // what counts here, so its reason is not compared.
    std::filesystem::create_directory("folder.wav");
    EXPECT_FALSE(mixer::loadWavFile("folder.wav", 8000, out, why));
}
