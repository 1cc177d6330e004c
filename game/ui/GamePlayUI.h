#pragma once
// The gameplay HUD: controls, counters, pick-up flights, speech, the ad countdown and the
// speed boost. (Until the HUD step fills it in, the operations other parts call do nothing.)
#include <string>

#include "engine/ui/OnScreenStick.h"
#include "game/ui/UIControl.h"

namespace game {

class GamePlayUI : public UIControl {
    SH_COMPONENT(GamePlayUI)
public:
    engine::Ref<engine::OnScreenStick> floatingJoystick;
    engine::Ref<engine::GameObject> panelNotClick;
    engine::Ref<engine::GameObject> itemRocket;
    engine::Ref<engine::GameObject> condition;
    engine::Ref<engine::GameObject> conditionsMap3;
    engine::Ref<engine::GameObject> popupTutorialUse;
    /// Set to false by the game controller at every chapter start; not read.
    bool tutorialsPaper = false;

    void Reflect(engine::Reflector& r) override {
        UIControl::Reflect(r);
        r("floatingJoystick", floatingJoystick)("panelNotClick", panelNotClick)("itemRocket", itemRocket)(
            "condition", condition)("conditionsMap3", conditionsMap3)("popupTutorialUse", popupTutorialUse)(
            "tutorialsPaper", tutorialsPaper);
    }
    void OnEnable() override;

    /// After 2 s, refreshes the mission item counter with this value.
    void UpdateItemRight(int value) {}
    /// Refreshes the mission item counter at once.
    void UpdateItemRight0s(int value) {}
    /// After 2 s, refreshes the key card counter.
    void UpdateKeyRight() {}
    /// Flies the picture of item numItem to its counter.
    void ControlItemPickUp(int numItem) {}
    /// Flies the rocket icon.
    void ControlPickUpRocket() {}
    /// Flies the icon of a picked-up toy of this kind to its place in the toy row.
    void ControlItemFutileFly(int numItem) {}
    /// Shows one speech line, or two in turn.
    void UpdateTextSpeech(const std::string& content, const std::string& content2) {}
    /// Resets the chapter's item counts and their texts to "0".
    void UpdateTextConditionNone() {}
    /// Shows or hides the advertisement countdown.
    void ShowAdsInGame(bool isShow, float time) {}
    /// Hides the controls and shows the end-of-chapter panel.
    void EndGame() {}
};

}  // namespace game
