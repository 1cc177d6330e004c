#pragma once
// Small store procedures that several parts of the game perform identically.
#include <string>

#include "game/core/Prefs.h"

namespace game {

/// How a chapter was finished, as the chapter-end update records it in LEVEL_END.
enum class ChapterEndKind { Lift = 1, VolumeOrPaper = 2 };

/// Logs the event guarded by `flag` (its key text is the event name) once per installation.
void LogOnceEvent(const PrefKey<int>& flag);

/// The level events of the gameplay screen's activation: "START_LEVEL_00<n>" at most once per
/// chapter, then "PLAY_LEVEL_00<numLevel + 1>".
void LogChapterStartEvents(int numLevel);

/// Raises LEVEL after the highest chapter reached is won, and records LEVEL_END when that was
/// the last chapter. `mapCount` is the number of chapters.
void ChapterEndStoreUpdate(int numLevel, int mapCount, ChapterEndKind kind);

/// The first-run settings of the home and tutorial screens: sensitivity, speed and look speed.
void FirstRunSettings();

/// A level event name: the prefix, "00", then the number in plain decimal ("WIN_LEVEL_001").
std::string LevelEvent(const char* prefix, int number);

}  // namespace game
