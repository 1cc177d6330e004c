#pragma once
// The gameplay HUD.
#include "game/ui/UIControl.h"

namespace game {

class GamePlayUI : public UIControl {
    SH_COMPONENT(GamePlayUI)
public:
    /// Set while the paper tutorial of map 2 is showing.
    bool tutorialsPaper = false;

    void Reflect(engine::Reflector& r) override {
        UIControl::Reflect(r);
        r("tutorialsPaper", tutorialsPaper);
    }
    /// Flies the icon of a picked-up toy of this kind to its counter.
    void ControlItemFutileFly(int number) {}
    void OnEnable() override;
};

}  // namespace game
