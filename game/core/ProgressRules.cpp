/*
 * Reads and updates the progress counters in Prefs and sends the matching analytics events.
 * Chapter numbers come in counted from 0 and go out in event names counted from 1. LEVEL and
 * LEVEL_START move forward by one, and only when the given chapter equals the stored value, so
 * replaying an earlier chapter changes neither.
 */
#include "game/core/ProgressRules.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/sdk/Analytics.h"
#include "game/core/GameController.h"
#include "game/core/PreConsts.h"

namespace game {

void LogOnceEvent(const PrefKey<int>& flag) {
    if (flag != 0) return;
    engine::Debug::Log(flag.key());
    engine::Analytics::LogEvent(flag.key());
    flag = 1;
}

std::string LevelEvent(const char* prefix, int number) { return std::string(prefix) + "00" + std::to_string(number); }

void LogChapterStartEvents(int numLevel) {
    int started = Prefs::LEVEL_START;
    if (numLevel == started && started <= 2) {
        Prefs::LEVEL_START = started + 1;
        engine::Analytics::LogEvent(LevelEvent(PreConsts::FB_START_LEVEL, started + 1));
    }
    engine::Analytics::LogEvent(LevelEvent(PreConsts::FB_PLAY_LEVEL, numLevel + 1));
}

void ChapterEndStoreUpdate(int numLevel, int mapCount, ChapterEndKind kind) {
    int level = Prefs::LEVEL;
    // With three maps, winning chapter 2 while LEVEL is 2 records the ending, and the next line
    // leaves LEVEL at 2.
    if (level + 1 == mapCount && level == numLevel) Prefs::LEVEL_END = static_cast<int>(kind);
    if (numLevel == level && level < mapCount - 1) Prefs::LEVEL = level + 1;
}

void FirstRunSettings() {
    GameController* gc = GameController::ins.get();
    if (Prefs::FIRSTGAME == 0) {
        Prefs::FIRSTGAME = 1;
        Prefs::SAVESENDITIVITY = 0.5f;
        if (gc) {
            gc->speedPlayer = 10;
            gc->rotationCamPlayer = 2;
        }
    } else if (gc) {
        gc->speedPlayer = 10;
        gc->rotationCamPlayer = Prefs::SAVESENDITIVITY * 0.9f + 1.5f;
    }
}

}  // namespace game
