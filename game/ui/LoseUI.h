#pragma once
// The lose screen.
#include "game/ui/UIControl.h"

namespace game {

class LoseUI : public UIControl {
    SH_COMPONENT(LoseUI)
public:
    void OnEnable() override;
};

}  // namespace game
