#pragma once
// The win screen after the last chapter.
#include "game/ui/UIControl.h"

namespace game {

class WinFullChapterUI : public UIControl {
    SH_COMPONENT(WinFullChapterUI)
public:
    void OnEnable() override;
};

}  // namespace game
