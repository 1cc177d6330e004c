// Clips from recorded files in the built folder: what is found is decoded in the recipe's place;
// a missing, damaged or refused file leaves the recipe playing, with one log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggFile.h"
#include "engine/base/BuiltAssets.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using engine::AudioClip;

namespace {

// Gives a clip both sources at once: a recipe of one tone layer lasting 0.5 s and the path of a
// recording. That half second is how the tests tell which source was used: kSampleRate / 2 samples
// means the recipe, a longer clip means the recording.
AudioClip RecipeClip(const std::string& name, const std::string& file) {
    AudioClip c;
    c.name = name;
    c.file = file;
    c.duration = 0.5f;
    AudioClip::Layer tone;
    tone.envelope = {0, 0, 1, 0};
    c.layers = {tone};
    return c;
}

std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(RecordedClipTest, AMissingDamagedOrCutFileLeavesTheRecipe) {
    const std::filesystem::path shipped = engine::BuiltAssetDir() / "sounds" / "DoorOpen.ogg";
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sounds");
    std::ofstream(dir.path() / "sounds" / "Damaged.ogg", std::ios::binary) << "OggS but nothing after it";
    const std::string whole = std::filesystem::exists(shipped) ? Bytes(shipped) : std::string();
    // Without built sounds Cut.ogg is not written, and its turn in the loop below becomes another
    // missing file, for which the same results are expected.
    if (!whole.empty())
        std::ofstream(dir.path() / "sounds" / "Cut.ogg", std::ios::binary) << whole.substr(0, 200);
    // The path in shipped is taken before this override; taken after it, the path would lead into
    // the temporary folder.
    testsupport::ScopedEnv env("SHIVERHALL_BUILT_DIR", dir.path().c_str());

    for (const char* file : {"sounds/Missing.ogg", "sounds/Damaged.ogg", "sounds/Cut.ogg"}) {
        SCOPED_TRACE(file);
        AudioClip c = RecipeClip(std::string("Fallback_") + file, file);
        EXPECT_EQ(c.OnLoaded(), "") << "a missing recording is no content error";
        EXPECT_FALSE(c.recorded());
        EXPECT_EQ(c.sampleCount(), AudioClip::kSampleRate / 2) << "the recipe's half second plays";
    }
}

TEST(RecordedClipTest, APathOutsideTheBuiltFolderOrNotOggIsAContentError) {
    // One path for each ground of refusal: stepping out of the folder, an absolute path, and an
    // ending other than .ogg. Unlike a missing file, these give an error text and no samples at
    // all, not even the recipe's.
    for (const char* file : {"../sounds/DoorOpen.ogg", "/tmp/DoorOpen.ogg", "sounds/DoorOpen.wav"}) {
        SCOPED_TRACE(file);
        AudioClip c = RecipeClip("Refused", file);
        EXPECT_NE(c.OnLoaded(), "");
        EXPECT_EQ(c.sampleCount(), 0);
    }
    // A recording and a voice line are rival sources for one clip, so naming both is an error even
    // though the path itself is well formed.
    AudioClip both = RecipeClip("Both", "sounds/DoorOpen.ogg");
    both.voice.line = "SOME_LINE";
    EXPECT_NE(both.OnLoaded().find("not both"), std::string::npos);
}

TEST(RecordedClipTest, AShippedRecordingDecodesToMonoAtTheClipRate) {
    const std::filesystem::path shipped = engine::BuiltAssetDir() / "sounds" / "DoorOpen.ogg";
    if (!std::filesystem::exists(shipped)) GTEST_SKIP() << "no built sounds: the converters' packages are missing";
    AudioClip c = RecipeClip("DoorOpenRecorded", "sounds/DoorOpen.ogg");
    ASSERT_EQ(c.OnLoaded(), "");
    EXPECT_TRUE(c.recorded());
    EXPECT_GT(c.length(), 0.5f) << "the recording, not the recipe's half second";
    // A decode to silence or near silence would pass the length check, so the loudest sample must
    // also lie above 0.5 and within full scale.
    float peak = 0;
    for (float s : c.samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 1.0f);

    // A second clip of the same file shares the decoded buffer: worlds do not decode it again.
    AudioClip again = RecipeClip("DoorOpenAgain", "sounds/DoorOpen.ogg");
    ASSERT_EQ(again.OnLoaded(), "");
    EXPECT_EQ(again.sampleBuffer(), c.sampleBuffer());

    std::string why;
    // The recording was shown above to last more than 0.5 s, so a limit of 0.2 s has to refuse it.
    EXPECT_FALSE(engine::DecodeOgg(Bytes(shipped), AudioClip::kSampleRate, 0.2f, why)) << "held to the length limit";
    EXPECT_NE(why.find("longer"), std::string::npos) << why;
    // Twice the clip rate must give twice the samples of c; the four samples of slack leave room
    // for rounding at the ends.
    auto doubled = engine::DecodeOgg(Bytes(shipped), 2 * AudioClip::kSampleRate, 60, why);
    ASSERT_TRUE(doubled) << why;
    EXPECT_NEAR(static_cast<double>(doubled->size()), 2.0 * c.sampleCount(), 4.0) << "resampled to the rate asked";
}
