/*
 * Handles a tap on a piece of three puzzles: a row of buttons, a wire board and a code lock. The
 * pieces are separate components that meet through MapController::countMiniGame, which holds the
 * next id expected on the board and the next write position in the lock's code. Buttons and
 * terminals settle a tap at once. A lock key runs a routine that enters one digit and, when the
 * code is full, waits before it opens or clears the lock. The key that completed the code holds
 * the verdict, so its OnDisable can finish what the stopped routine could not.
 */
#include "game/items/MiniGameChangeColor.h"

#include <utility>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/Caption.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"
#include "game/text/TextKeys.h"
#include "game/text/TextTable.h"

namespace game {

namespace {

void SetCollider(Items& item, bool on) {
    if (engine::BoxCollider* box = item.boxCollider.get()) box->SetEnabled(on);
}

// The key names an entry of the text table, not the text itself. A map without a board goes on
// without the message.
void SetBoard(MapController& map, const char* key) {
    if (engine::TextMesh* board = map.textElectronicBoard.get()) board->SetText(Texts::Get(key));
}

const engine::Color kPassGreen(0, 1, 0, 1);
const engine::Color kWrongRed(1, 0, 0, 1);
const engine::Color kIdleWhite(1, 1, 1, 1);

}  // namespace

void MiniGameChangeColor::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("textMeshCode", textMeshCode)("textCode", textCode);
}

// --- map 1: ordered buttons ---

void MiniGameChangeColor::MiniGame1Map1() {
    Items::MiniGame1Map1();
    MapController* map = MapController::ins.get();
    // The counter is only read here: SelectionManager starts the map's own routine right after
    // this call, and advancing it here would make that routine compare against the wrong number.
    // Without a map the tap shows as wrong.
    if (map && id == map->countMiniGame) {
        PlayNamedSound(PreConsts::AUDIO_OPENDOORNOTKEY, Caption::DeskButtonRight);
        IndicatorGreen();
        SetCollider(*this, false);
    } else {
        // The map controller's check turns every button white again in the same frame.
        PlayNamedSound(PreConsts::AUDIO_NOTOPENDOORKEY, Caption::DeskButtonWrong);
        IndicatorRed();
    }
}

// --- map 2: wire board ---

void MiniGameChangeColor::MarkConnected() {
    IndicatorGreen();
    SetCollider(*this, false);
    if (engine::GameObject* wire = setAciveObj.get()) wire->SetActive(true);
}

// Both callers have just written BoardKeepConnecting, so this has to run after them for BoardPass
// to stay on the board.
void MiniGameChangeColor::CompleteBoard() {
    MapController* map = MapController::ins.get();
    LogOnceEvent(Prefs::FB_COMPLETED_MISSIONS1_MAP2);
    ShowHudSpeech(PreConsts::SPEECH_Thesoundofthedooropeningitseemstobetheroombelow);
    if (map) SetBoard(*map, TextKeys::BoardPass);
    MoveDoor();
}

void MiniGameChangeColor::MiniGame1Map2() {
    Items::MiniGame1Map2();
    MapController* map = MapController::ins.get();
    if (!map || TapVolumeOff()) return;
    // Terminal ids are taken to run from 0 without gaps: with five items, id 4 is the last. With
    // no record the count is 0, last stays false and the board cannot complete.
    const int terminals = map->miniGames.empty() ? 0 : static_cast<int>(map->miniGames[0].items.size());
    const bool last = terminals > 0 && id >= terminals - 1;

    if (!map->checkFirstHit) {
        // The first terminal of an attempt always shows connected; whether it was the right one
        // only shows at the next tap.
        ShowHudSpeech(PreConsts::SPEECH_Thesenumberareordinalnumbersornot);
        PlayNamedSound(PreConsts::AUDIO_OPENDOORNOTKEY, Caption::WireConnected);
        const bool right = id == map->countMiniGame;
        // A wrong first tap leaves the counter alone. Tapping id 2 first with the counter at 0
        // stores checkFirstTrue as false, so the second tap resets the board even if it is id 0.
        if (right) map->countMiniGame = id + 1;
        map->checkFirstTrue = right;
        MarkConnected();
        map->checkFirstHit = true;
        SetBoard(*map, TextKeys::BoardKeepConnecting);
        // A board of one terminal is done with its first tap.
        if (right && last) CompleteBoard();
        return;
    }

    if (id == map->countMiniGame && map->checkFirstTrue) {
        map->countMiniGame = id + 1;
        PlayNamedSound(PreConsts::AUDIO_OPENDOORNOTKEY, Caption::WireConnected);
        MarkConnected();
        SetBoard(*map, TextKeys::BoardKeepConnecting);
        if (last) CompleteBoard();
        return;
    }

    // Clearing checkFirstHit makes the next tap a first tap again. checkFirstTrue needs no reset,
    // as that tap overwrites it before it is read.
    map->countMiniGame = 0;
    map->checkFirstHit = false;
    PlayNamedSound(PreConsts::AUDIO_NOTOPENDOORKEY, Caption::WireWrong);
    // Undoes MarkConnected on the pieces this terminal lists. A terminal left out of the list
    // would keep its green light, its disabled collider and its visible wire.
    for (const auto& ref : setActiveCondition) {
        engine::GameObject* go = ref.get();
        Items* piece = go ? go->GetComponent<Items>() : nullptr;
        if (!piece) continue;
        piece->IndicatorRed();
        SetCollider(*piece, true);
        if (engine::GameObject* wire = piece->setAciveObj.get()) wire->SetActive(false);
    }
    SetBoard(*map, TextKeys::BoardWrongConnection);
}

// --- map 3: code lock ---

std::string MiniGameChangeColor::CodeDisplay(const std::vector<int>& digits, int entered) {
    if (entered < 1 || entered > static_cast<int>(digits.size())) return {};
    std::string out;
    // Missing digits come first, so typed ones enter from the right: {2, 7, 4, 9} with two entered
    // gives "- - " and then "2 7". Entries past the entered count may be left from an earlier try
    // and are not read.
    for (size_t i = static_cast<size_t>(entered); i < digits.size(); ++i) out += "- ";
    for (int i = 0; i < entered; ++i) {
        if (i > 0) out += ' ';
        out += std::to_string(digits[static_cast<size_t>(i)]);
    }
    return out;
}

std::string MiniGameChangeColor::EmptyDisplay(size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) out += i == 0 ? "-" : " -";
    return out;
}

void MiniGameChangeColor::MiniGame2Map3() {
    Items::MiniGame2Map3();
    // From the fourth digit until the verdict the keys are switched off.
    if (TapVolumeOff()) return;
    StartRoutine(IeCode(), "MiniGame2Map3");
}

void MiniGameChangeColor::SetKeysCollider(bool on) {
    for (const auto& ref : setActiveCondition) {
        engine::GameObject* go = ref.get();
        if (Items* key = go ? go->GetComponent<Items>() : nullptr) SetCollider(*key, on);
    }
}

// A null colour keeps the one the display has, which is what typing a digit uses.
void MiniGameChangeColor::ShowCode(const std::string& text, const engine::Color* color) {
    engine::TextMesh* display = textMeshCode.get();
    if (!display) return;
    display->SetText(text);
    if (color) display->color = *color;
}

engine::Routine MiniGameChangeColor::IeCode() {
    MapController* map = MapController::ins.get();
    if (!map || map->miniGames.empty()) co_return;
    PlayNamedSound(PreConsts::AUDIO_PRESSPASSWORDCODE);
    {
        // A reference, so the digits are written into the map's record and outlast this routine;
        // every key press runs a routine of its own.
        std::vector<int>& code = map->miniGames[0].numberCode;
        const int length = static_cast<int>(code.size());
        // The counter is shared with the map's other pieces; a value no entry can have starts
        // the code over rather than leaving the lock stuck.
        if (map->countMiniGame < 0 || map->countMiniGame >= length) map->countMiniGame = 0;
        if (length == 0) co_return;
        // The key's id is the digit it types. With the counter at 2 and id 4, a code starting 2, 7
        // becomes 2, 7, 4, the display reads "- 2 7 4" and the counter goes to 3.
        code[static_cast<size_t>(map->countMiniGame)] = id;
        ShowCode(CodeDisplay(code, map->countMiniGame + 1), nullptr);
        map->countMiniGame += 1;
        // Keys before the last end here. The last leaves the counter equal to the length until
        // MoveShutter or ClearLock puts it back to 0.
        if (map->countMiniGame != length) co_return;
    }

    engine::TextMesh* display = textMeshCode.get();
    // The shown text is compared, not the digits, so textCode must match CodeDisplay's spacing
    // exactly. A key without a display judges any code wrong.
    const bool right = display && display->text == textCode;
    SetKeysCollider(false);
    // Set before the first wait, so that OnDisable finds it whenever the routine is stopped.
    verdict_ = right ? Verdict::Right : Verdict::Wrong;
    if (right) {
        LogOnceEvent(Prefs::FB_COMPLETED_MISSIONS2_MAP3);
        ShowHudSpeech(PreConsts::SPEECH_Thisrocketisitforthecannonoutthere);
        co_await engine::WaitForSeconds(kVerdictDelay);
        PlayNamedSound(PreConsts::AUDIO_CORECTPASSWORDCODE);
        PlayNamedSound(PreConsts::AUDIO_OPENDOOR);
        // The verdict stays Right through the next wait. A stop in between makes OnDisable run
        // OpenLock a second time, which sets the same state, and then move the shutter.
        OpenLock();
        co_await engine::WaitForSeconds(kOpenDelay);
        MoveShutter();
        co_return;
    }

    // A wrong code keeps the keys off for 2.5 seconds in all: 0.5 before the message and 2 while
    // it shows.
    co_await engine::WaitForSeconds(kVerdictDelay);
    ShowCode(Texts::Get(TextKeys::BoardWrong), &kWrongRed);
    PlayNamedSound(PreConsts::AUDIO_WRONGPASSWORDCODE);
    co_await engine::WaitForSeconds(kWrongShown);
    ClearLock();
}

void MiniGameChangeColor::OpenLock() {
    ShowCode(Texts::Get(TextKeys::BoardPass), &kPassGreen);
    if (engine::GameObject* shown = setAciveObj.get()) shown->SetActive(true);
}

void MiniGameChangeColor::MoveShutter() {
    verdict_ = Verdict::None;
    // The keys stay off: the lock is open for good.
    if (MapController* m = MapController::ins.get()) {
        m->countMiniGame = 0;
        m->MovePosition(0);
    }
}

void MiniGameChangeColor::ClearLock() {
    verdict_ = Verdict::None;
    SetKeysCollider(true);
    MapController* m = MapController::ins.get();
    // Without a map record the blank display falls back to four dashes. The old digits stay in
    // numberCode; with the counter at 0 the next entries overwrite them from the front.
    const size_t length = m && !m->miniGames.empty() ? m->miniGames[0].numberCode.size() : 4;
    ShowCode(EmptyDisplay(length), &kIdleWhite);
    if (m) m->countMiniGame = 0;
}

void MiniGameChangeColor::OnDisable() {
    Items::OnDisable();
    // An object being destroyed has no lock left to settle, so the verdict is dropped and the
    // switch below does nothing.
    if (gameObject()->isDestroyPending()) verdict_ = Verdict::None;
    // A loss during the verdict ends its routine: a right code still opens the lock, a wrong one
    // leaves it blank and taking keys, so the revived player finds it solved or playable.
    switch (std::exchange(verdict_, Verdict::None)) {
    case Verdict::Right:
        OpenLock();
        MoveShutter();
        break;
    case Verdict::Wrong: ClearLock(); break;
    case Verdict::None: break;
    }
}

// What the puzzles take for granted of the data, checked on every map.
SH_REGISTER_CONTENT_CHECK("puzzle pieces", [](engine::ContentCheckContext& ctx) {
    bool hasLock = false;
    for (MiniGameChangeColor* piece : ctx.root()->GetComponentsInChildren<MiniGameChangeColor>(true)) {
        // MarkConnected skips an absent wire silently, so this report is where the gap shows.
        if (piece->gameItem == GameItem::MINIGAME1MAP2 && !piece->setAciveObj)
            ctx.Report(*piece, "a wire-board terminal needs its wire in setAciveObj");
        // The code lock is MINIGAME1MAP3 although its handler is MiniGame2Map3: SelectionManager
        // routes this value there, while MINIGAME2MAP3 goes to RefillBlood.
        if (piece->gameItem == GameItem::MINIGAME1MAP3) {
            hasLock = true;
            if (!piece->textMeshCode) ctx.Report(*piece, "a code-lock key needs the display in textMeshCode");
        }
    }
    // A piece checked on its own has no map around it; the map's record is checked with the map.
    MapController* map = ctx.root()->GetComponentInChildren<MapController>(true);
    // The number of entries decides which key press is judged. With three, IeCode would compare
    // after the third key and a four-digit textCode could not match.
    if (hasLock && map && (map->miniGames.empty() || map->miniGames[0].numberCode.size() != 4))
        ctx.Report(*map, "a map with a code lock needs four entries in miniGames[0].numberCode");
});

}  // namespace game

SH_REGISTER_COMPONENT(game::MiniGameChangeColor, .Method("MiniGame1Map1", &game::MiniGameChangeColor::MiniGame1Map1)
                                                     .Method("MiniGame1Map2", &game::MiniGameChangeColor::MiniGame1Map2)
                                                     .Method("MiniGame2Map3", &game::MiniGameChangeColor::MiniGame2Map3));
