/*
 * Moves a single visible marker along the footprint row and keeps the flag that decides whether
 * the cut-scenes open. The registered methods all go through ShowMarker, which ignores an index
 * outside the row, so the row may be stepped past its end.
 */
#include "game/ui/TutorialController.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/Prefs.h"

namespace game {

void TutorialController::ShowMarker(int index, bool show) {
    // A marker index past the row is a content mistake; leave the markers as they are.
    if (index < 0 || index >= static_cast<int>(footBloodPre.size())) return;
    if (engine::GameObject* marker = footBloodPre[static_cast<size_t>(index)].get()) marker->SetActive(show);
}

void TutorialController::SetTutorials() {
    // Hiding must come before the step, while vtTutorial still names the old marker. In a row of
    // 4, stepping from 3 hides marker 3 and shows nothing.
    ShowMarker(vtTutorial, false);
    ++vtTutorial;
    ShowMarker(vtTutorial, true);
}

void TutorialController::SetTutorialsEgg() { ShowMarker(vtTutorial, false); }

void TutorialController::HideTutorials() { ShowMarker(vtTutorial, false); }

void TutorialController::SetTutorialsAds() {
    // Clears the whole row, since the visible marker need not be the current one. vtTutorial is
    // not changed.
    for (int i = 0; i < static_cast<int>(footBloodPre.size()); ++i) ShowMarker(i, false);
    ShowMarker(3, true);
}

bool TutorialController::ShouldShowTutorials() { return Prefs::TUTORIALSLIDE == 0 && Prefs::LEVEL == 0; }

void TutorialController::MarkTutorialsShown() { Prefs::TUTORIALSLIDE = 1; }

}  // namespace game

SH_REGISTER_COMPONENT(game::TutorialController, .Method("SetTutorials", &game::TutorialController::SetTutorials)
                                                    .Method("SetTutorialsEgg", &game::TutorialController::SetTutorialsEgg)
                                                    .Method("HideTutorials", &game::TutorialController::HideTutorials)
                                                    .Method("SetTutorialsAds", &game::TutorialController::SetTutorialsAds));
