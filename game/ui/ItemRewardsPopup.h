#pragma once
// The item-reward popup: one mission item or puzzle hint for a rewarded video. Opened by the
// game controller's reward timers; it hides itself.
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/ui/UIControl.h"

namespace game {

/// Pictures of one mission (nothing reads them).
struct ImageMisssion {
    std::vector<engine::AssetRef<engine::Sprite>> spriteMisstion;
    void Reflect(engine::Reflector& r) { r("spriteMisstion", spriteMisstion); }
};

class ItemRewardsPopup : public UIControl {
    SH_COMPONENT(ItemRewardsPopup)
public:
    /// Mission index of the colour-card puzzle of the first chapter.
    static constexpr int kColourCardMission = 3;

    /// Not used.
    std::vector<ImageMisssion> imageMisssions;
    /// Not used.
    engine::Ref<engine::Image> imageConstant;
    /// Not used.
    engine::Ref<engine::Image> imageChange;
    /// One picture per mission index; the offered mission's is shown.
    std::vector<engine::Ref<engine::GameObject>> imgMissions;
    /// Not used.
    engine::AssetRef<engine::Sprite> spriteChangeColorMap1;
    /// The game controller's numberConditions when the popup opened.
    int numConditions = 0;
    /// The game controller's numberMissions when the popup opened.
    int numMissions = 0;

    void Reflect(engine::Reflector& r) override {
        UIControl::Reflect(r);
        r("imageMisssions", imageMisssions)("imageConstant", imageConstant)("imageChange", imageChange)(
            "imgMissions", imgMissions)("spriteChangeColorMap1", spriteChangeColorMap1)("numConditions", numConditions)(
            "numMissions", numMissions);
    }
    /// Takes the offered mission from the game controller and shows its picture.
    void OnEnable() override;
    /// Put away unanswered while the chapter goes on (a kill, the pause popup over it): the
    /// game controller offers it again once play is free.
    void OnDisable() override;
    /// The developer key M asks for the reward.
    void Update() override;

    /// Click, then a rewarded video; a watched one grants the mission's reward.
    void RewardsItem();
    /// Click, the reward timer armed again, then the popup hides.
    void NoThanks();
    /// Shows (true) or hides (false) the popup's object.
    void HideAndDisplay(bool stage);
    /// The reward of a watched video, by numMissions: one more mission item (0, 2), the
    /// solved colour-card hint (3), nothing otherwise.
    void GrantReward();

private:
    void GrantMissionItem();
    void GrantColourCardHint();
    bool answered_ = false;
};

}  // namespace game
