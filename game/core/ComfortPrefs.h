#pragma once
// The player's comfort and accessibility settings, kept in the persistent store under keys of
// their own ("COMFORT_" prefix, never used by the progress and settings keys). An absent key
// reads as the default, so a store from before these settings plays exactly as it did.
namespace game {

class ComfortPrefs {
public:
    static constexpr const char* kStickRightKey = "COMFORT_StickRight";
    static constexpr const char* kDeadZoneKey = "COMFORT_DeadZonePercent";
    static constexpr const char* kInvertLookKey = "COMFORT_InvertLook";
    static constexpr const char* kCaptionsKey = "COMFORT_Captions";
    static constexpr const char* kCameraShakeKey = "COMFORT_CameraShake";
    static constexpr const char* kFrameCapKey = "COMFORT_FrameCap";

    /// Largest dead zone the player may choose, in percent of full deflection.
    static constexpr int kMaxDeadZonePercent = 40;
    /// The frame-rate cap while none is chosen (the other on offer is 30).
    static constexpr int kDefaultFrameCap = 60;

    /// True when the movement stick sits on the right half (the look pad then takes the left).
    static bool StickRight();
    static void SetStickRight(bool right);

    /// The chosen dead zone in percent (0..kMaxDeadZonePercent), or -1 while the stick keeps its own.
    static int DeadZonePercent();
    /// Stores a dead zone, clamped to 0..kMaxDeadZonePercent; a negative value goes back to the stick's own.
    static void SetDeadZonePercent(int percent);
    /// The dead zone a stick uses (0..1): the chosen one, or `own` while none is chosen.
    static float DeadZone(float own);

    /// True when dragging up looks down (the vertical look is inverted; yaw is never touched).
    static bool InvertLook();
    static void SetInvertLook(bool invert);

    /// True when named sounds show a caption line on the HUD (off by default).
    static bool Captions();
    static void SetCaptions(bool on);

    /// True when kill sequences shake the camera (on by default; off means no shake at all).
    static bool CameraShake();
    static void SetCameraShake(bool on);

    /// The frame-rate cap: 60 (default) or 30; any other stored value reads as 60.
    static int FrameCap();
    /// Stores 30 or 60; any other value is refused (false) and nothing is written.
    static bool SetFrameCap(int fps);
};

}  // namespace game
