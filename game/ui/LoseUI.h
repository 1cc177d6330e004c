#pragma once
// The lose screen: a revive for a rewarded video, or back to the home screen.
#include "game/ui/UIControl.h"

namespace game {

class LoseUI : public UIControl {
    SH_COMPONENT(LoseUI)
public:
    /// Lighting, camera canvas, the lose event, the footsteps stopped and the lose sound.
    void OnEnable() override;

    /// Asks for a rewarded video; a watched one revives the player in the same map.
    void Revive();
    /// Click, the hidden map destroyed, an interstitial request, then the home screen.
    void NoThanks();
    /// The reward of a watched video: click, the gameplay screen, then the revive.
    void RevivePlayer();
};

}  // namespace game
