#include "game/ui/HomeUI.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/core/ProgressRules.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ScreenSteps.h"
#include "game/ui/TutorialController.h"
#include "game/ui/TutorialsUI.h"
#include "game/ui/UIManager.h"

namespace game {

void HomeUI::Start() { UpdateSettingsSound(); }

void HomeUI::OnEnable() {
    SetCanvasMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
    SpawnChapter();
    StartRoutine(HoldRewardsPopup(), "HoldRewardsPopup");
    ShowLight();
}

// Keeps the item-reward timer from opening its popup over the home screen.
engine::Routine HomeUI::HoldRewardsPopup() {
    co_await engine::WaitForSeconds(0.1);
    if (GameController* gc = GameController::ins.get()) gc->showRewards = true;
}

void HomeUI::PlayGame() {
    ScreenSteps::Click();
    // A first-time player sees the opening cut-scenes, which lead into chapter 1 themselves.
    UIManager* ui = UIManager::ins.get();
    if (TutorialController::ShouldShowTutorials() && ui && ui->tutorialsUI) {
        ui->ShowUI(MenuUI::TutorialsUI);
        return;
    }
    ScreenSteps::ShowUI(MenuUI::GamePlay);
    if (GameController* gc = GameController::ins.get()) gc->PlayGame();
}

void HomeUI::ShowSettings() {
    ScreenSteps::Click();
    if (PopupManager* popups = PopupManager::ins.get()) popups->ShowPopup(PopupUI::Settings);
}

void HomeUI::SpawnChapter() {
    int level = Prefs::LEVEL;
    if (level > 2) return;
    for (size_t i = 0; i < chooseChapter.size(); ++i) {
        ChooseChapter* button = chooseChapter[i].get();
        if (!button) continue;
        button->idChapter = static_cast<int>(i);
        button->Lock();
    }
    // A table shorter than LEVEL + 1 is a content fault; the buttons it has still open.
    // The first chapter is always open, even if the stored level were ever read as negative.
    int last = std::min(std::max(level, 0), static_cast<int>(chooseChapter.size()) - 1);
    for (int i = 0; i <= last; ++i)
        if (ChooseChapter* button = chooseChapter[static_cast<size_t>(i)].get()) button->Unlock();
}

void HomeUI::UpdateSettingsSound() { FirstRunSettings(); }

}  // namespace game

SH_REGISTER_COMPONENT(game::HomeUI, .Method("PlayGame", &game::HomeUI::PlayGame)
                                        .Method("ShowSettings", &game::HomeUI::ShowSettings)
                                        .Method("SpawnChapter", &game::HomeUI::SpawnChapter)
                                        .Method("UpdateSettingsSound", &game::HomeUI::UpdateSettingsSound));
