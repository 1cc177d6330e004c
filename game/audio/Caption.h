#pragma once
// Caption keys. A sound played for an event names what happened ("[the desk button lights
// green]"), since one sound often serves several events (the door sounds double as the puzzles'
// right and wrong answers); a sound played with no event shows its own caption, CAPTION_<name>.
// The words are lines of the text table (game/text).
#include <string>
#include <string_view>

namespace game::Caption {

/// The key of a sound's own caption: "CAPTION_" followed by the sound's name.
inline std::string KeyOfSound(std::string_view sound) { return "CAPTION_" + std::string(sound); }

inline constexpr const char* DeskButtonRight = "EVENT_DeskButtonRight";
inline constexpr const char* DeskButtonWrong = "EVENT_DeskButtonWrong";
inline constexpr const char* DesksWake = "EVENT_DesksWake";
inline constexpr const char* WireConnected = "EVENT_WireConnected";
inline constexpr const char* WireWrong = "EVENT_WireWrong";
inline constexpr const char* CardDoorOpens = "EVENT_CardDoorOpens";
inline constexpr const char* NoKeyCard = "EVENT_NoKeyCard";
inline constexpr const char* ButtonDoorOpens = "EVENT_ButtonDoorOpens";
inline constexpr const char* ButtonMovesSomething = "EVENT_ButtonMovesSomething";
inline constexpr const char* LiftButton = "EVENT_LiftButton";
inline constexpr const char* ButtonTurnsSomething = "EVENT_ButtonTurnsSomething";
inline constexpr const char* HandsFull = "EVENT_HandsFull";
inline constexpr const char* NoBirdCarried = "EVENT_NoBirdCarried";
inline constexpr const char* NoBloodToPump = "EVENT_NoBloodToPump";
inline constexpr const char* SyringePlaced = "EVENT_SyringePlaced";
inline constexpr const char* LightButton = "EVENT_LightButton";

/// Every event caption, for the check that the text table has them all.
inline constexpr const char* kEventKeys[] = {
    DeskButtonRight, DeskButtonWrong, DesksWake,  WireConnected, WireWrong,         CardDoorOpens, NoKeyCard,
    ButtonDoorOpens, ButtonMovesSomething, LiftButton, ButtonTurnsSomething, HandsFull, NoBirdCarried,
    NoBloodToPump,   SyringePlaced, LightButton,
};

}  // namespace game::Caption
