#pragma once
// The pause popup.
#include "game/ui/UIControl.h"

namespace game {

class PausePopup : public UIControl {
    SH_COMPONENT(PausePopup)
public:
};

}  // namespace game
