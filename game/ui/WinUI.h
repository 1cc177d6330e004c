#pragma once
// The win screen.
#include "game/ui/UIControl.h"

namespace game {

class WinUI : public UIControl {
    SH_COMPONENT(WinUI)
public:
    void OnEnable() override;
};

}  // namespace game
