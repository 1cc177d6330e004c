#pragma once
// The item-reward popup.
#include "game/ui/UIControl.h"

namespace game {

class ItemRewardsPopup : public UIControl {
    SH_COMPONENT(ItemRewardsPopup)
public:
};

}  // namespace game
