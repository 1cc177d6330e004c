// The voice build step: each voiced clip is spoken once, again only when its words or voice
// change, the loudspeaker gets its hall treatment, and without the synthesiser the build goes on
// with the recipes (stale spoken files removed). A stand-in espeak-ng on PATH records its calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/WavFile.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class BuildVoicesTest : public ::testing::Test {
protected:
    BuildVoicesTest() {
        fs::create_directories(content / "assets/sounds");
        fs::create_directories(content / "assets/text");
        fs::create_directories(bin);
        // One second of a steady tone stands for whatever the synthesiser says.
        std::vector<float> said(22050, 0.4f);
        std::string why;
        EXPECT_TRUE(engine::WriteWav(dir.path() / "said.wav", said, 22050, why)) << why;
        // The script appends its arguments to calls.txt as one line, then walks them and copies
        // said.wav to the path that follows `-w`.
        std::ofstream fake(bin / "espeak-ng");
        fake << "#!/bin/sh\n"
                "echo \"$@\" >> '" << (dir.path() / "calls.txt").string() << "'\n"
                "while [ $# -gt 0 ]; do if [ \"$1\" = -w ]; then cp '" << (dir.path() / "said.wav").string()
             << "' \"$2\"; fi; shift; done\n";
        fake.close();
        // A newly written file has no execute permission, and without it the script could not be
        // run from PATH.
        fs::permissions(bin / "espeak-ng", fs::perms::owner_all);
        std::ofstream(content / "assets/sounds/Voices.json") << R"({"assets": [
            {"kind": "AudioClip", "name": "Hall", "voice": {"line": "LINE_Hall", "filter": "Radio"}, "layers": [{}]},
            {"kind": "AudioClip", "name": "Story", "voice": {"line": "LINE_Story"}, "layers": [{}]},
            {"kind": "AudioClip", "name": "Beep", "layers": [{}]}]})";
        Words("Attention, please.", "Once upon a time.");
    }

    // Replaces the whole text table. The words go into the JSON unescaped, so they must hold no
    // quotes or backslashes.
    void Words(const char* hall, const char* story) {
        std::ofstream(content / "assets/text/en.json")
            << R"({"assets": [{"kind": "TextTable", "name": "Text_en", "lines": [{"key": "LINE_Hall", "text": ")" << hall
            << R"("}, {"key": "LINE_Story", "text": ")" << story << R"("}]}]})";
    }

    /// Runs the tool with this PATH; its exit status.
    int Build(const std::string& path) {
        testsupport::ScopedEnv env("PATH", path.c_str());
        const std::string cmd = std::string("'") + SHIVERHALL_BUILD_VOICES + "' '" + content.string() + "' '" +
                                out.string() + "' > '" + (dir.path() / "said.txt").string() + "' 2>&1";
        return WEXITSTATUS(std::system(cmd.c_str()));
    }
    // Counts over the whole test, because the script appends and nothing clears the file. It is 0
    // while no call has been made.
    int Calls() {
        std::ifstream in(dir.path() / "calls.txt");
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }
    // Holds the last run only, since each Build overwrites said.txt; errors are in it too.
    std::string Printed() {
        std::stringstream s;
        s << std::ifstream(dir.path() / "said.txt").rdbuf();
        return s.str();
    }
    // On a failed read this records the failure and returns no samples, so the size checks that
    // follow fail as well.
    std::vector<float> Spoken(const char* clip) {
        std::string why;
        auto s = engine::ReadWav(out / (std::string(clip) + ".wav"), 22050, 60, why);
        EXPECT_TRUE(s) << why;
        return s ? *s : std::vector<float>{};
    }

    // `dir` must stay declared first: the paths below are built from it, and `withSpeech` from
    // `bin`.
    testsupport::TempDir dir;
    fs::path content = dir.path() / "content", out = dir.path() / "voices", bin = dir.path() / "bin";
    std::string withSpeech = bin.string() + ":/usr/bin:/bin";
};

}  // namespace

TEST_F(BuildVoicesTest, EachLineIsSpokenOnceAndAgainOnlyWhenItsWordsChange) {
    ASSERT_EQ(Build(withSpeech), 0) << Printed();
    EXPECT_EQ(Calls(), 2) << "two voiced clips; the beep has no voice";
    EXPECT_TRUE(fs::exists(out / "voices.stamp"));
    EXPECT_FALSE(fs::exists(out / "Beep.wav"));
    const auto story = Spoken("Story"), hall = Spoken("Hall");
    EXPECT_EQ(story.size(), 22050u) << "a plain line keeps its length";
    // 22050 + 11025 = 33075 samples.
    EXPECT_EQ(hall.size(), 22050u + 22050u / 2) << "the loudspeaker's echo rings on half a second";
    float storyPeak = 0, hallTail = 0;
    for (float v : story) storyPeak = std::max(storyPeak, std::abs(v));
    for (size_t i = 22050; i < hall.size(); ++i) hallTail = std::max(hallTail, std::abs(hall[i]));
    // The tone went in at 0.4, so a peak of 0.9 shows that the tool raised it.
    EXPECT_NEAR(storyPeak, 0.9f, 1e-3) << "levelled";
    EXPECT_GT(hallTail, 0.05f) << "an echo after the words";

    ASSERT_EQ(Build(withSpeech), 0);
    EXPECT_EQ(Calls(), 2) << "nothing changed, nothing spoken";
    EXPECT_NE(Printed().find("0 spoken, 2 unchanged"), std::string::npos) << Printed();

    // The file is rewritten but Story keeps its words, so one more call, 2 + 1 = 3, shows that the
    // tool compares each line and not the file as a whole.
    Words("Attention, night staff.", "Once upon a time.");
    ASSERT_EQ(Build(withSpeech), 0);
    EXPECT_EQ(Calls(), 3) << "only the changed line";
}

TEST_F(BuildVoicesTest, WithoutTheSynthesiserTheBuildGoesOnAndNoStaleLineStays) {
    // Leaves both spoken files and the stamp in place, so the checks below show what the next run
    // removes.
    ASSERT_EQ(Build(withSpeech), 0);
    Words("Attention, night staff.", "Once upon a time.");
    ASSERT_EQ(Build("/nonexistent"), 0) << Printed();
    EXPECT_NE(Printed().find("espeak-ng is not installed"), std::string::npos) << Printed();
    EXPECT_FALSE(fs::exists(out / "Hall.wav")) << "its words changed: the recipe beats the old line";
    EXPECT_TRUE(fs::exists(out / "Story.wav")) << "unchanged lines stay";
    EXPECT_FALSE(fs::exists(out / "voices.stamp")) << "so the next build tries again";

    Words("Attention, night staff.", "Once upon a time.");
    // A second file beside Voices.json, naming a line that the text table lacks.
    std::ofstream(content / "assets/sounds/Broken.json") << R"({"assets": [
        {"kind": "AudioClip", "name": "Lost", "voice": {"line": "LINE_Missing"}, "layers": [{}]}]})";
    EXPECT_EQ(Build(withSpeech), 1) << "a voice without a line is a content fault";
    EXPECT_NE(Printed().find("LINE_Missing, which has no line"), std::string::npos) << Printed();
}
