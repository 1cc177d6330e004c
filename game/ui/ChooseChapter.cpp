/*
 * Switches one chapter button between its locked and open looks and, when pressed, moves from the
 * home screen to gameplay. Each scene reference is checked on its own, so a button lacking one
 * piece still changes the others.
 */
#include "game/ui/ChooseChapter.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/GameController.h"
#include "game/ui/ScreenSteps.h"

namespace game {

namespace {
constexpr engine::Color kGrey{0.3f, 0.3f, 0.3f, 1.0f};
}

void ChooseChapter::PlayChapter() {
    ScreenSteps::Click();
    // The screen opens before the chapter starts, and GamePlayUI's activation counts on this
    // order: it logs the level the controller still holds from before.
    ScreenSteps::ShowUI(MenuUI::GamePlay);
    ScreenSteps::Click();
    if (GameController* gc = GameController::ins.get()) gc->PlayChapter(idChapter);
}

// The button's own image is written in 0..255 units, as its artwork was tuned; the drawing
// clamps each channel to 1, so it shows as white (transparent when locked).
void ChooseChapter::Lock() {
    if (auto* button = GetComponent<engine::Button>()) button->SetEnabled(false);
    if (engine::GameObject* overlay = lockChapter.get()) overlay->SetActive(true);
    if (auto* image = GetComponent<engine::Image>()) image->color = engine::Color(255, 255, 255, 0);
    if (engine::Image* map = imgMap.get()) map->color = kGrey;
    if (engine::Text* caption = txtChapter.get()) caption->color = kGrey;
    if (engine::GameObject* padlock = imgLock.get()) padlock->SetActive(true);
}

// Reverses each change Lock makes, so the two must be kept in step. It can run on a button that
// was never locked, since it sets states outright instead of toggling them.
void ChooseChapter::Unlock() {
    if (engine::GameObject* overlay = lockChapter.get()) overlay->SetActive(false);
    if (engine::GameObject* padlock = imgLock.get()) padlock->SetActive(false);
    if (engine::Image* map = imgMap.get()) map->color = engine::Color::white();
    if (engine::Text* caption = txtChapter.get()) caption->color = engine::Color::white();
    if (auto* image = GetComponent<engine::Image>()) image->color = engine::Color(255, 255, 255, 255);
    if (auto* button = GetComponent<engine::Button>()) button->SetEnabled(true);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::ChooseChapter, .Method("PlayChapter", &game::ChooseChapter::PlayChapter));
