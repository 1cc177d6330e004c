#pragma once
// The settings popup.
#include "game/ui/UIControl.h"

namespace game {

class SettingsPopup : public UIControl {
    SH_COMPONENT(SettingsPopup)
public:
};

}  // namespace game
