// The comfort settings live under keys of their own, survive a restart, and read as their
// defaults on a store that has never seen them.
#include <gtest/gtest.h>

#include "game/core/ComfortPrefs.h"
#include "game/core/Prefs.h"
#include "support/GameFixture.h"

using namespace game;

namespace {
class ComfortPrefsTest : public testsupport::GameTest {};
}  // namespace

TEST_F(ComfortPrefsTest, AFreshStoreReadsTheDefaults) {
    EXPECT_FALSE(ComfortPrefs::StickRight());
    EXPECT_EQ(ComfortPrefs::DeadZonePercent(), -1);
    EXPECT_FLOAT_EQ(ComfortPrefs::DeadZone(0.05f), 0.05f) << "the stick keeps its own";
    EXPECT_FALSE(ComfortPrefs::InvertLook());
    EXPECT_FALSE(ComfortPrefs::Captions());
    EXPECT_TRUE(ComfortPrefs::CameraShake());
    EXPECT_EQ(ComfortPrefs::FrameCap(), 60);
}

TEST_F(ComfortPrefsTest, EverySettingSurvivesARestartUnderItsOwnKey) {
    ComfortPrefs::SetStickRight(true);
    ComfortPrefs::SetDeadZonePercent(25);
    ComfortPrefs::SetInvertLook(true);
    ComfortPrefs::SetCaptions(true);
    ComfortPrefs::SetCameraShake(false);
    EXPECT_TRUE(ComfortPrefs::SetFrameCap(30));
    ReopenStore();
    EXPECT_TRUE(ComfortPrefs::StickRight());
    EXPECT_EQ(ComfortPrefs::DeadZonePercent(), 25);
    EXPECT_FLOAT_EQ(ComfortPrefs::DeadZone(0.05f), 0.25f);
    EXPECT_TRUE(ComfortPrefs::InvertLook());
    EXPECT_TRUE(ComfortPrefs::Captions());
    EXPECT_FALSE(ComfortPrefs::CameraShake());
    EXPECT_EQ(ComfortPrefs::FrameCap(), 30);

    // Every key carries the prefix, and the described settings are untouched by them.
    for (const char* key : {ComfortPrefs::kStickRightKey, ComfortPrefs::kDeadZoneKey, ComfortPrefs::kInvertLookKey,
                            ComfortPrefs::kCaptionsKey, ComfortPrefs::kCameraShakeKey, ComfortPrefs::kFrameCapKey}) {
        EXPECT_EQ(std::string(key).rfind("COMFORT_", 0), 0u) << key;
        EXPECT_TRUE(store->HasKey(key)) << key;
    }
    EXPECT_FALSE(store->HasKey(Prefs::SAVESENDITIVITY.key()));
    EXPECT_FALSE(store->HasKey(Prefs::SAVEVOLUMESOUND.key()));
    EXPECT_FALSE(store->HasKey(Prefs::SAVEVOLUMEMUSIC.key()));
}

TEST_F(ComfortPrefsTest, OutOfRangeValuesAreClampedOrRefused) {
    ComfortPrefs::SetDeadZonePercent(90);
    EXPECT_EQ(ComfortPrefs::DeadZonePercent(), ComfortPrefs::kMaxDeadZonePercent);
    ComfortPrefs::SetDeadZonePercent(-3);
    EXPECT_EQ(ComfortPrefs::DeadZonePercent(), -1) << "a negative value hands the dead zone back to the stick";
    EXPECT_FALSE(store->HasKey(ComfortPrefs::kDeadZoneKey));

    EXPECT_TRUE(ComfortPrefs::SetFrameCap(30));
    EXPECT_FALSE(ComfortPrefs::SetFrameCap(45));
    EXPECT_EQ(ComfortPrefs::FrameCap(), 30) << "a refused cap writes nothing";

    // Values written by something else (an older build, a hand-edited store) read sanely.
    store->SetInt(ComfortPrefs::kFrameCapKey, 45);
    EXPECT_EQ(ComfortPrefs::FrameCap(), 60);
    store->SetInt(ComfortPrefs::kDeadZoneKey, 400);
    EXPECT_EQ(ComfortPrefs::DeadZonePercent(), ComfortPrefs::kMaxDeadZonePercent);
    store->SetFloat(ComfortPrefs::kCaptionsKey, 1.0f);  // wrong type: the default
    EXPECT_FALSE(ComfortPrefs::Captions());

    Prefs::Bind(nullptr);  // no store at all: defaults, and writing does nothing
    ComfortPrefs::SetCaptions(true);
    EXPECT_FALSE(ComfortPrefs::Captions());
    EXPECT_EQ(ComfortPrefs::FrameCap(), 60);
    Prefs::Bind(store.get());
}
