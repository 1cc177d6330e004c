#pragma once
// The win screen after the last chapter: its one button leads home after an interstitial.
#include "game/ui/UIControl.h"

namespace game {

class WinFullChapterUI : public UIControl {
    SH_COMPONENT(WinFullChapterUI)
public:
    /// Lighting, camera canvas, the win event and the win sound.
    void OnEnable() override;
    /// Click, an interstitial request, then the home screen.
    void NoThanks();
};

}  // namespace game
