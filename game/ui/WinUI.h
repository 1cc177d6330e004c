#pragma once
// The win screen after every chapter but the last: double the toys of this run for a
// rewarded video, or go on without; either way the highest chapter reached starts at once.
#include <vector>

#include "engine/scene/Ref.h"
#include "game/ui/AnimRewards.h"
#include "game/ui/UIControl.h"

namespace game {

class WinUI : public UIControl {
    SH_COMPONENT(WinUI)
public:
    /// One highlight per segment of the multiplier bar (seven), written by AnimRewards.
    std::vector<engine::Ref<engine::GameObject>> rewardsPre;
    /// The bar's pointer.
    engine::Ref<AnimRewards> animRewards;
    /// Not used.
    float valueRw = 0;
    /// Not used.
    int rewardReceived = 0;

    void Reflect(engine::Reflector& r) override {
        UIControl::Reflect(r);
        r("rewardsPre", rewardsPre)("animRewards", animRewards)("valueRw", valueRw)("rewardReceived", rewardReceived);
    }
    /// Lighting, camera canvas, the win event and the win sound.
    void OnEnable() override;

    /// Asks for a rewarded video; a watched one doubles the toys and goes on.
    void Rewards();
    /// Click, an interstitial request, then the highest chapter reached starts.
    void NoThanks();
    /// The reward of a watched video: doubles this run's toy counts and the stored toys, then
    /// the highest chapter reached starts.
    void DoubleRewards();
};

}  // namespace game
