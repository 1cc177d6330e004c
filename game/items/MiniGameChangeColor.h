#pragma once
// The main puzzle pieces of each map: the ordered buttons of map 1, the wire-board terminals of
// map 2 and the keys of the map-3 code lock. Their progress lives in the map controller
// (countMiniGame, the map-2 flags and board text, miniGames[0]).
#include <string>
#include <vector>

#include "engine/render/TextMesh.h"
#include "engine/routine/Routine.h"
#include "game/items/Items.h"

namespace game {

/// A piece of a map's main puzzle.
class MiniGameChangeColor : public Items {
    SH_COMPONENT(MiniGameChangeColor)
public:
    /// Seconds from the fourth digit to the verdict.
    static constexpr float kVerdictDelay = 0.5f;
    /// Seconds from a right verdict to the door move.
    static constexpr float kOpenDelay = 0.5f;
    /// Seconds "WRONG" stays before the lock takes keys again.
    static constexpr float kWrongShown = 2.0f;

    /// The code lock's display; every key of one lock names the same display.
    engine::Ref<engine::TextMesh> textMeshCode;
    /// The lock's solution as the display shows it: digits separated by single blanks.
    std::string textCode = "2 7 4 9";

    void Reflect(engine::Reflector& r) override;
    /// Settles a verdict that a loss cut short.
    void OnDisable() override;

    /// Map 1: green and off when this is the expected button, red otherwise (the map
    /// controller's check, which runs next in the same frame, does the counting and the reset).
    void MiniGame1Map1() override;
    /// Map 2: connects this terminal, or resets the board on a wrong connection.
    void MiniGame1Map2() override;
    /// Map 3: enters this key's digit; the fourth digit is judged against textCode.
    void MiniGame2Map3() override;

    /// What the display shows with `entered` digits of `digits` typed, a dash for each missing
    /// one ("- - - 2", ..., "2 7 4 9"); empty when entered is outside 1..digits.size().
    static std::string CodeDisplay(const std::vector<int>& digits, int entered);
    /// The display of an empty lock of `length` digits ("- - - -").
    static std::string EmptyDisplay(size_t length);

private:
    enum class Verdict { None, Right, Wrong };

    engine::Routine IeCode();
    void OpenLock();
    void MoveShutter();
    void ClearLock();
    void MarkConnected();
    void SetKeysCollider(bool on);
    void ShowCode(const std::string& text, const engine::Color* color);
    void CompleteBoard();

    // The code lock's verdict under way, between the fourth digit and the shutter or the blank.
    Verdict verdict_ = Verdict::None;
};

}  // namespace game
