/*
 * Turns each store key into a typed object that reads like a variable and writes like one. A read
 * converts the PrefKey to T and goes through detail::ReadPref, and an assignment goes through
 * detail::WritePref, both to the store last given to Prefs::Bind. Nothing is cached here, so each
 * use is a fresh read. Bind has to come before the first use: until then reads give 0 and writes
 * are dropped.
 */
#pragma once
// The only code that touches the persistent store: one typed accessor per key.
//
//     if (Prefs::LEVEL == 0) ...;    Prefs::SAVE_TOYS = Prefs::SAVE_TOYS + 1;
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

namespace detail {
// The unnamed second parameter only picks the overload by type; its value is ignored and is not a
// fallback. PrefKey<float> passes 0.0f and so reaches the float version.
int ReadPref(const char* key, int);
float ReadPref(const char* key, float);
void WritePref(const char* key, int value);
void WritePref(const char* key, float value);
}  // namespace detail

/// A read/write accessor for one store key; an absent key reads 0 / 0.0.
template <class T>
class PrefKey {
public:
    // Keeps the pointer and not a copy of the text, so the key must outlive the accessor, as the
    // literals below do.
    constexpr explicit PrefKey(const char* key) : key_(key) {}
    /// The stored value, or 0 when absent (or when no store is bound).
    operator T() const { return detail::ReadPref(key_, T{}); }
    // Useful where no conversion to T happens by itself: auto v = Prefs::LEVEL deduces a
    // PrefKey<int>, while get() gives the int.
    T get() const { return static_cast<T>(*this); }
    /// Stores the value at once; it survives a crash once this returns.
    const PrefKey& operator=(T value) const {
        // Only the store changes, not the accessor, so the operator can be const and assignment
        // works on the constexpr members of Prefs.
        detail::WritePref(key_, value);
        return *this;
    }
    const char* key() const { return key_; }

private:
    const char* key_;
};

class Prefs {
public:
    /// The store the accessors read and write (the game binds the player's store at start).
    static void Bind(engine::KeyValueStore* store);
    static engine::KeyValueStore* store();

    // Progress and settings.
    static constexpr PrefKey<int> LEVEL{"Level"};
    static constexpr PrefKey<int> LEVEL_START{"Level_Start"};
    static constexpr PrefKey<int> LEVEL_END{"Level_End"};
    // Adding one is a separate read and write, so two threads doing it at once could lose a count.
    static constexpr PrefKey<int> SAVE_TOYS{"Save_Toys"};
    static constexpr PrefKey<int> SAVE_REMOTECONTROL{"Save_RemoteControl"};
    static constexpr PrefKey<int> SAVE_HANDCONTROL{"Save_HandControl"};
    static constexpr PrefKey<int> TUTORIAL{"Tutorial"};
    static constexpr PrefKey<int> TUTORIALSLIDE{"Tutorial_Slide"};
    // These three are float keys; declaring one as int would send reads and writes through the
    // integer store calls.
    static constexpr PrefKey<float> SAVEVOLUMESOUND{"Save_VolumeSound"};
    static constexpr PrefKey<float> SAVEVOLUMEMUSIC{"Save_VolumeMusic"};
    // Spelled differently from SAVE_SENSITIVITY in PreConsts, but the key text is the same.
    static constexpr PrefKey<float> SAVESENDITIVITY{"Save_Sensitivity"};
    static constexpr PrefKey<int> FIRSTGAME{"First_Game"};

    // Once-only event flags: the key text is the event name.
    static constexpr PrefKey<int> FB_PICKUP_TOY1_MAP1{"PickUp_TOY1_Map1"};
    static constexpr PrefKey<int> FB_PICKUP_TOY2_MAP1{"PickUp_TOY2_Map1"};
    static constexpr PrefKey<int> FB_PICKUP_TOY3_MAP1{"PickUp_TOY3_Map1"};
    static constexpr PrefKey<int> FB_PICKUP_TOY4_MAP1{"PickUp_TOY4_Map1"};
    static constexpr PrefKey<int> FB_PICKUP_TOY5_MAP1{"PickUp_TOY5_Map1"};
    static constexpr PrefKey<int> FB_CLICK_DOOR_CARD1_MAP1{"CLICK_DOOR_CARD1_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_DOOR_CARD2_MAP1{"CLICK_DOOR_CARD2_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_DOOR_CARD3_MAP1{"CLICK_DOOR_CARD3_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_COLOR_CARD1_MAP1{"CLICK_COLOR_CARD1_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_DOOR_BUTTON1_MAP1{"CLICK_DOOR_BUTTON1_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_HAND_MAP1{"CLICK_HAND_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_REMOTE_CONTROL_MAP1{"CLICK_REMOTE_CONTROL_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_ARROW1_MAP1{"FB_CLICK_ARROW1_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_ARROW2_MAP1{"FB_CLICK_ARROW2_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_ARROW3_MAP1{"FB_CLICK_ARROW3_MAP1"};
    static constexpr PrefKey<int> FB_LOSE_THUDRA_MAP1{"LOSE_THUDRA_MAP1"};
    static constexpr PrefKey<int> FB_COMPLETED_MISSIONS1_MAP1{"COMPLETED_MISSIONS1_MAP1"};
    static constexpr PrefKey<int> FB_CLICK_DOOR_CARD1_MAP2{"CLICK_DOOR_CARD1_MAP2"};
    static constexpr PrefKey<int> FB_CLICK_DOOR_CARD2_MAP2{"CLICK_DOOR_CARD2_MAP2"};
    static constexpr PrefKey<int> FB_COMPLETED_MISSIONS1_MAP2{"COMPLETED_MISSIONS1_MAP2"};
    static constexpr PrefKey<int> FB_COMPLETED_MISSIONS2_MAP2{"COMPLETED_MISSIONS2_MAP2"};
    static constexpr PrefKey<int> FB_CLICK_BUTTON_OPEN_LIGHT1_MAP2{"CLICK_BUTTON_OPEN_LIGHT1_MAP2"};
    static constexpr PrefKey<int> FB_CLICK_BUTTON_OPEN_LIGHT2_MAP2{"CLICK_BUTTON_OPEN_LIGHT2_MAP2"};
    static constexpr PrefKey<int> FB_CLICK_BUTTON_OPEN_LIGHT3_MAP2{"CLICK_BUTTON_OPEN_LIGHT3_MAP2"};
    static constexpr PrefKey<int> FB_PICK_UP_BIRDS_MAP3{"PICK_UP_BIRDS_MAP3"};
    static constexpr PrefKey<int> FB_RELEASE_BIRDS_MAP3{"RELEASE_BIRDS_MAP3"};
    static constexpr PrefKey<int> FB_COMPLETED_MISSIONS1_MAP3{"COMPLETED_MISSIONS1_MAP3"};
    static constexpr PrefKey<int> FB_COMPLETED_MISSIONS2_MAP3{"COMPLETED_MISSIONS2_MAP3"};
    static constexpr PrefKey<int> FB_COMPLETED_MISSIONS3_MAP3{"COMPLETED_MISSIONS3_MAP3"};
    // The accessor's name is shorter than the PreConsts constant, and LogOnceEvent sends the key
    // text, not this name.
    static constexpr PrefKey<int> FB_TAKE_BLOOD_MAP3{"TAKE_BLOOD_MONSTERS_MAP3"};
    static constexpr PrefKey<int> FB_PUMP_BLOOD_BOTTLES_MAP3{"PUMP_BLOOD_BOTTLES_MAP3"};
    static constexpr PrefKey<int> FB_FIRECRACKERS_MAP3{"FIRECRACKERS_MAP3"};
};

}  // namespace game
