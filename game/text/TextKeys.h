#pragma once
// Keys of the lines that code writes itself (settings labels, puzzle boards), beside the thought
// lines (PreConsts SPEECH_) and captions (game/audio/Caption.h). Lines with "{0}" take a value.
namespace game::TextKeys {

inline constexpr const char* On = "UI_On";
inline constexpr const char* Off = "UI_Off";
inline constexpr const char* Left = "UI_Left";
inline constexpr const char* Right = "UI_Right";
inline constexpr const char* StickSide = "UI_Comfort_StickSide";
inline constexpr const char* DeadZoneAuto = "UI_Comfort_DeadZoneAuto";
inline constexpr const char* DeadZone = "UI_Comfort_DeadZone";
inline constexpr const char* InvertLook = "UI_Comfort_InvertLook";
inline constexpr const char* Captions = "UI_Comfort_Captions";
inline constexpr const char* CameraShake = "UI_Comfort_CameraShake";
inline constexpr const char* FrameRate = "UI_Comfort_FrameRate";
inline constexpr const char* BoardPass = "BOARD_Pass";
inline constexpr const char* BoardKeepConnecting = "BOARD_KeepConnecting";
inline constexpr const char* BoardWrongConnection = "BOARD_WrongConnection";
inline constexpr const char* BoardWrong = "BOARD_Wrong";
/// A map's toy counter sign: toys held, "/", toys a door needs.
inline constexpr const char* ToyCounter = "UI_ToyCounter";

/// Every key above, for the check that the text table has them all.
inline constexpr const char* kAll[] = {On,         Off,         Left,      Right,     StickSide,
                                       DeadZoneAuto, DeadZone,  InvertLook, Captions, CameraShake,
                                       FrameRate,  BoardPass,   BoardKeepConnecting, BoardWrongConnection, BoardWrong,
                                       ToyCounter};

}  // namespace game::TextKeys
