// WAV files: what the writer stores reads back, other layouts are mixed down and resampled, and a
// damaged or foreign file is refused with its reason instead of being read past its end.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/WavFile.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Lowest byte first, as RIFF wants it on any host: 36 becomes the bytes 24 00 00 00 in hex.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// A WAV file with these header values and raw data bytes; dataSize overrides the data chunk's size.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                int64_t dataSize = -1) {
    // The pieces add up to 12 bytes of RIFF header, 24 of format chunk and 8 of data header, 44
    // before the samples. The RIFF size leaves out its own first 8 bytes, hence 36 plus the data.
    // Tests that cut a file at byte 12 or 36 depend on this layout.
    std::string s = "RIFF";
    Put32(s, static_cast<uint32_t>(36 + data.size()));
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, format);
    Put16(s, channels);
    Put32(s, rate);
    // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
    Put32(s, rate * channels * bits / 8);
    Put16(s, static_cast<uint16_t>(channels * bits / 8));
    Put16(s, bits);
    s += "data";
    // A negative dataSize stands for the true size. An override changes this field alone; the RIFF
    // size above still tells the real length.
    Put32(s, static_cast<uint32_t>(dataSize < 0 ? static_cast<int64_t>(data.size()) : dataSize));
    return s + data;
}

// The cast keeps the two's complement bits, so -8192 is stored as E000, bytes 00 E0.
std::string Pcm16(const std::vector<int16_t>& v) {
    std::string s;
    for (int16_t x : v) Put16(s, static_cast<uint16_t>(x));
    return s;
}

}  // namespace

TEST(WavFileTest, WhatIsWrittenReadsBack) {
    testsupport::TempDir dir;
    std::vector<float> tone(2205);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.8f * std::sin(static_cast<float>(i) * 0.1f);
    tone.push_back(3.0f);  // out of range: stored clamped
    std::string why;
    ASSERT_TRUE(WriteWav(dir.path() / "tone.wav", tone, 22050, why)) << why;
    // A finished write must leave no .part file beside the result.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "tone.wav.part"));
    auto back = ReadWav(dir.path() / "tone.wav", 22050, 60, why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->size(), tone.size());
    // Written and read at 22050 Hz, so no resampling blurs the comparison. The tolerance is about
    // two steps of a 16-bit sample (1/32768 each). The loop stops before the last sample, which
    // was clamped and is checked on its own.
    for (size_t i = 0; i + 1 < tone.size(); ++i) ASSERT_NEAR((*back)[i], tone[i], 1.0 / 16000) << i;
    EXPECT_NEAR(back->back(), 1.0f, 1e-3);
}

TEST(WavFileTest, StereoIsMixedDownAndOtherRatesResampled) {
    std::string why;
    // Left +0.5, right -0.25 at 44.1 kHz: mono 0.125, half as many samples at 22.05 kHz.
    std::vector<int16_t> frames;
    // 16384 / 32768 is 0.5 and -8192 / 32768 is -0.25, whose mean is 0.125. All frames are alike,
    // so resampling must keep that value up to both ends.
    for (int i = 0; i < 1000; ++i) frames.insert(frames.end(), {16384, -8192});
    auto mono = DecodeWav(Wav(1, 2, 44100, 16, Pcm16(frames)), 22050, 60, why);
    ASSERT_TRUE(mono) << why;
    EXPECT_EQ(mono->size(), 500u);
    for (float v : *mono) ASSERT_NEAR(v, 0.125f, 1e-4);

    // 8-bit unsigned and 32-bit float read at their own rate.
    auto bytes8 = DecodeWav(Wav(1, 1, 22050, 8, std::string("\x80\xC0\x40", 3)), 22050, 60, why);
    ASSERT_TRUE(bytes8) << why;
    // 8-bit samples are centred on 128: 0x80 gives 0, 0xC0 gives 64 / 128 = 0.5 and 0x40 gives
    // -0.5. These are exact in a float, so no tolerance is needed.
    EXPECT_EQ(*bytes8, (std::vector<float>{0.0f, 0.5f, -0.5f}));
    std::string f32;
    const float half = -0.5f;
    uint32_t raw;
    // Copies the float's bits into an integer so that Put32 can write them in file order; format 3
    // in the header below marks IEEE float samples.
    std::memcpy(&raw, &half, 4);
    Put32(f32, raw);
    auto floats = DecodeWav(Wav(3, 1, 22050, 32, f32), 22050, 60, why);
    ASSERT_TRUE(floats) << why;
    EXPECT_EQ(*floats, std::vector<float>{-0.5f});
}

TEST(WavFileTest, DamagedOrForeignFilesAreRefusedWithTheReason) {
    // 44 header bytes and 6 of data. Cut at 12 it keeps the RIFF header alone, cut at 36 it ends
    // right before the data chunk, and one byte short it still holds two whole samples and half of
    // a third.
    const std::string good = Wav(1, 1, 22050, 16, Pcm16({1000, 2000, 3000}));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // nullptr: read
    };
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"another RIFF kind", "RIFF\x04\x00\x00\x00" "AVI ", "not a RIFF WAVE file"},
        {"header only", good.substr(0, 12), "no format chunk"},
        {"no data chunk", good.substr(0, 36), "no data chunk"},
        {"compressed samples", Wav(2, 1, 22050, 4, "abcd"), "unsupported sample format 2"},
        {"absurd rate", Wav(1, 1, 7, 16, Pcm16({1})), "implausible rate"},
        {"too long", Wav(1, 1, 22050, 16, Pcm16(std::vector<int16_t>(22050 * 3))), "longer than 2 s"},
        {"a data size past the end is cut to what is there", Wav(1, 1, 22050, 16, Pcm16({7, 8}), 1 << 30), nullptr},
        {"a data chunk cut mid-sample", good.substr(0, good.size() - 1), nullptr},
        {"no whole sample", Wav(1, 1, 22050, 16, "x"), "no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto samples = DecodeWav(c.bytes, 22050, 2, why);
        // A case with a reason must fail and mention it; a null reason means that the damage is
        // tolerated and samples must come back.
        if (c.reason) {
            EXPECT_FALSE(samples);
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        } else {
            EXPECT_TRUE(samples) << why;
        }
    }
    std::string why;
    EXPECT_FALSE(ReadWav("/nonexistent/line.wav", 22050, 60, why));
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}
