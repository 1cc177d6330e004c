// The shipped sound recipes: every sound the game names exists as a clip, audible and distinct.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/ContentLibrary.h"
#include "game/core/PreConsts.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;

namespace {

// Every sound name of the game's vocabulary, by its constant.
const char* const kNamedSounds[] = {
    PreConsts::AUDIO_CLICK, PreConsts::AUDIO_OPENDOORKEY, PreConsts::AUDIO_CHOOSECOLOR,
    PreConsts::AUDIO_OPENDOORNOTKEY, PreConsts::AUDIO_COMPLETEDCOLOR, PreConsts::AUDIO_NOTOPENDOORKEY,
    PreConsts::AUDIO_LOSECOLOR, PreConsts::AUDIO_OPENDOOR, PreConsts::AUDIO_CHEEP,
    PreConsts::AUDIO_THUDRAKILL, PreConsts::AUDIO_BIRDSEAT, PreConsts::AUDIO_GRISKKILL,
    PreConsts::AUDIO_COLLECTITEM, PreConsts::AUDIO_IMPACTDOORTHUDRA, PreConsts::AUDIO_OPENROAD,
    PreConsts::AUDIO_THUDRAFALL, PreConsts::AUDIO_LOSESCREEN, PreConsts::AUDIO_THUDRARUN,
    PreConsts::AUDIO_WINSCREEN, PreConsts::AUDIO_LOUDSPEAKERS, PreConsts::AUDIO_KEYDROP,
    PreConsts::AUDIO_THUDRABREAKDOOR, PreConsts::AUDIO_CollectKey, PreConsts::AUDIO_SCAREGRISK,
    PreConsts::AUDIO_MOVEELEVATOR, PreConsts::AUDIO_SCARE2GRISK, PreConsts::AUDIO_STEP,
    PreConsts::AUDIO_THUDRAROAR, PreConsts::AUDIO_JUMP, PreConsts::AUDIO_CATHELLO,
    PreConsts::AUDIO_MINIGAMEMAP2, PreConsts::AUDIO_CABINETOPEN, PreConsts::AUDIO_BIRDSKILL,
    PreConsts::AUDIO_LULLAVEEHIT, PreConsts::AUDIO_BLUEKILL, PreConsts::AUDIO_SNAILKILL,
    PreConsts::AUDIO_DOOROPEN, PreConsts::AUDIO_LULLAVEEVOICE, PreConsts::AUDIO_BROKENGLASS,
    PreConsts::AUDIO_SNAILSTEP, PreConsts::AUDIO_COUNTDOWN, PreConsts::AUDIO_CHOOSECODETRUE,
    PreConsts::AUDIO_SWITCHON, PreConsts::AUDIO_WRONGPASSWORDCODE, PreConsts::AUDIO_STARTGAMEMAP2,
    PreConsts::AUDIO_CORECTPASSWORDCODE, PreConsts::AUDIO_ENEMYDIEMAP2, PreConsts::AUDIO_PRESSPASSWORDCODE,
    PreConsts::AUDIO_ENEMYCALLMAP2, PreConsts::AUDIO_PUTBIRDS, PreConsts::AUDIO_BEFOREKILLMAP3,
    PreConsts::AUDIO_FILLBLOOD, PreConsts::AUDIO_TUTORIALSCHILD3, PreConsts::AUDIO_PULLBLOOD,
    PreConsts::AUDIO_TUTORIALSNEXTSCENE, PreConsts::AUDIO_PLAYROCKET, PreConsts::AUDIO_OPENPAPER,
    PreConsts::AUDIO_CAPTAINQUORRINSTART, PreConsts::AUDIO_PICKKEY, PreConsts::AUDIO_CAPTAINQUORRINKILL1,
    PreConsts::AUDIO_PICKBIRDS, PreConsts::AUDIO_CAPTAINQUORRINKILL2, PreConsts::AUDIO_EXPLOSIONROCKET,
};
// The clips the manager plays besides the catalogue: music and the two random loops.
const char* const kLoopClips[] = {"MusicHome", "MusicIngame"};
// These names are written out as plain strings, so a renamed clip must be changed here by hand.
const char* const kRandomClips[] = {"SnailVoice1", "SnailVoice2", "SnailVoice3",
                                    "ThudraNoise1", "ThudraNoise2", "ThudraNoise3"};

// Fixture that fetches clips by name from the content library, with helpers to load one and to
// measure how loud it gets.
class SoundContentTest : public testsupport::WorldTest {
protected:
    // Starts with a fresh error list on each call, so a failure is reported against this name
    // only. The check here doesn't stop the test, so callers must assert the returned clip before
    // they use it.
    AssetRef<AudioClip> Load(const std::string& name) {
        ContentErrors errors;
        AssetRef<AudioClip> clip = world->Service<ContentLibrary>().GetAsset<AudioClip>(name, errors);
        EXPECT_TRUE(errors.empty()) << name << ": " << errors.ToString();
        return clip;
    }
    // The largest distance from zero on either side, so samples of 0.2 and -0.6 give 0.6. A clip
    // without samples gives 0, which the audible check then fails.
    static float Peak(const AudioClip& c) {
        float p = 0;
        for (float s : c.samples()) p = std::max(p, std::abs(s));
        return p;
    }
};

}  // namespace

// Gathers the three name lists into one and puts each clip through the same checks: its name,
// length, loudness, and samples unlike those of the clips before it.
TEST_F(SoundContentTest, EveryNamedSoundExistsAsAnAudibleClipOfItsOwn) {
    // Guards the table against an entry lost or added by accident. Whoever adds a sound constant
    // has to extend the table and raise this number with it.
    EXPECT_EQ(std::size(kNamedSounds), 63u);
    // Filled as the loop goes, so each clip is compared with all the earlier ones in a single
    // pass.
    std::map<size_t, std::string> seen;  // hash of the samples -> name
    std::vector<std::string> all(std::begin(kNamedSounds), std::end(kNamedSounds));
    all.insert(all.end(), std::begin(kLoopClips), std::end(kLoopClips));
    all.insert(all.end(), std::begin(kRandomClips), std::end(kRandomClips));
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        AssetRef<AudioClip> clip = Load(name);
        // Stops the whole test at the first clip that can't be had, because the lines below
        // dereference it. The checks after it only record a failure and let the loop go on.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->sampleCount(), 0);
        EXPECT_LE(clip->length(), 15.0f) << "short enough to synthesise at start-up";
        const float peak = Peak(*clip);
        EXPECT_GE(peak, 0.1f) << "audible";
        // The bound is strict: a single sample at full scale, 1.0 or -1.0, is enough to fail.
        EXPECT_LT(peak, 1.0f) << "not clipped";
        // Copies the raw bytes of the samples so that they can be hashed as a string. The length
        // is passed explicitly because float data holds zero bytes, which would otherwise end the
        // string early. Sameness is therefore exact: the same sound at another volume has other
        // bytes and counts as different.
        std::string bytes(reinterpret_cast<const char*>(clip->samples().data()), clip->samples().size() * sizeof(float));
        // `emplace` doesn't overwrite. When the hash is already present, `it` points to the
        // earlier clip, whose name goes into the failure message.
        auto [it, fresh] = seen.emplace(std::hash<std::string>{}(bytes), name);
        EXPECT_TRUE(fresh) << "sounds the same as " << it->second;
    }
}

// A loop jumps from its last sample straight to its first, and a jump bigger than the wave's own
// movement is heard as a click.
TEST_F(SoundContentTest, TheMusicLoopsJoinWithoutAClick) {
    for (const char* name : kLoopClips) {
        SCOPED_TRACE(name);
        AssetRef<AudioClip> clip = Load(name);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), 8.0f);
        const std::vector<float>& s = clip->samples();
        // The step across the seam is no larger than the largest step inside the loop.
        float largest = 0;
        // Starts at 1 because each sample is compared with the one before it.
        for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        // With a largest inner step of 0.02, ends at 0.010 and -0.005 differ by 0.015 and pass,
        // while ends 0.05 apart fail.
        EXPECT_LE(std::abs(s.front() - s.back()), largest);
    }
}
