/*
 * Reads and writes the comfort settings as integers in the store that Prefs holds. Without a
 * store, reads give their fallback and writes do nothing. Getters also bring out-of-range stored
 * values back to a usable setting.
 */
#include "game/core/ComfortPrefs.h"

#include <algorithm>

#include "engine/store/KeyValueStore.h"
#include "game/core/Prefs.h"

namespace game {
namespace {

int ReadInt(const char* key, int fallback) {
    engine::KeyValueStore* store = Prefs::store();
    return store ? store->GetInt(key, fallback) : fallback;
}

void WriteInt(const char* key, int value) {
    if (engine::KeyValueStore* store = Prefs::store()) store->SetInt(key, value);
}

}  // namespace

bool ComfortPrefs::StickRight() { return ReadInt(kStickRightKey, 0) == 1; }
void ComfortPrefs::SetStickRight(bool right) { WriteInt(kStickRightKey, right ? 1 : 0); }

int ComfortPrefs::DeadZonePercent() {
    // -1 marks an absent key, because 0 is a valid choice. A stored 55 reads as 40.
    const int v = ReadInt(kDeadZoneKey, -1);
    if (v < 0) return -1;
    return std::min(v, kMaxDeadZonePercent);
}

void ComfortPrefs::SetDeadZonePercent(int percent) {
    if (percent < 0) {
        // Deleting the key, rather than storing a negative number, restores the absent state that
        // means the stick's own zone.
        if (engine::KeyValueStore* store = Prefs::store()) store->DeleteKey(kDeadZoneKey);
        return;
    }
    WriteInt(kDeadZoneKey, std::min(percent, kMaxDeadZonePercent));
}

float ComfortPrefs::DeadZone(float own) {
    const int percent = DeadZonePercent();
    // A chosen 25 gives 0.25; a chosen 0 gives 0, not `own`.
    return percent < 0 ? own : static_cast<float>(percent) / 100.0f;
}

bool ComfortPrefs::InvertLook() { return ReadInt(kInvertLookKey, 0) == 1; }
void ComfortPrefs::SetInvertLook(bool invert) { WriteInt(kInvertLookKey, invert ? 1 : 0); }

bool ComfortPrefs::Captions() { return ReadInt(kCaptionsKey, 0) == 1; }
void ComfortPrefs::SetCaptions(bool on) { WriteInt(kCaptionsKey, on ? 1 : 0); }

// Defaults to on, and any non-zero value counts as on, unlike the switches above, which need
// exactly 1.
bool ComfortPrefs::CameraShake() { return ReadInt(kCameraShakeKey, 1) != 0; }
void ComfortPrefs::SetCameraShake(bool on) { WriteInt(kCameraShakeKey, on ? 1 : 0); }

int ComfortPrefs::FrameCap() { return ReadInt(kFrameCapKey, kDefaultFrameCap) == 30 ? 30 : 60; }

bool ComfortPrefs::SetFrameCap(int fps) {
    if (fps != 30 && fps != 60) return false;
    WriteInt(kFrameCapKey, fps);
    return true;
}

}  // namespace game
