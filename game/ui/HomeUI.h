#pragma once
// The home screen with chapter selection.
#include "game/ui/UIControl.h"

namespace game {

class HomeUI : public UIControl {
    SH_COMPONENT(HomeUI)
public:
    void OnEnable() override;
};

}  // namespace game
