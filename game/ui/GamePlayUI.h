#pragma once
// The gameplay HUD: the sticks and buttons, the key card and mission item counters, the toy
// row, the pick-up flights, the speech line, the first-chapter tap hint, the ad countdown and
// the rewarded speed boost.
//
// Its activation runs inside UIManager::ShowUI, before the game controller sets up the chapter
// it was shown for, so the counters and level events read the previous state; the two 0.1 s
// routines see the new chapter. Its deactivation destroys the player. All its routines end
// with it; its tweens do not.
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/Text.h"
#include "game/player/FixedTouchField.h"
#include "game/ui/UIControl.h"

namespace game {

class GamePlayUI : public UIControl {
    SH_COMPONENT(GamePlayUI)
public:
    /// Seconds a speech's first line stays before its second line replaces it.
    static constexpr float kSecondLineDelay = 5.3f;
    /// Seconds the rewarded speed boost lasts.
    static constexpr float kBoostSeconds = 15.0f;

    /// The look-selection marker; shown whenever the screen becomes active.
    engine::Ref<engine::GameObject> selection;
    /// The in-play controls and counters: shown by PlayGame, hidden by EndGame.
    std::vector<engine::Ref<engine::GameObject>> UIGame;
    /// One icon per toy kind, in the order of the game manager's toy counts.
    std::vector<engine::Ref<engine::Image>> itemFutile;
    /// Pictures of the pick-up item kinds (entry 0 is the key card).
    std::vector<engine::AssetRef<engine::Sprite>> imgItems;
    /// Pictures of the toys, by toy kind.
    std::vector<engine::AssetRef<engine::Sprite>> imgItemFutile;
    /// Toy counts, parallel to itemFutile.
    std::vector<engine::Ref<engine::Text>> txtItemFutile;
    /// Where a flying toy icon lands, parallel to itemFutile.
    std::vector<engine::Ref<engine::Transform>> posItemFutile;
    /// The movement stick.
    engine::Ref<engine::OnScreenStick> floatingJoystick;
    /// The rocket icon; shown when the rocket flight ends.
    engine::Ref<engine::GameObject> itemRocket;
    /// The mission item counter; shown only for chapters with a first mission item.
    engine::Ref<engine::GameObject> itemPickUpRight;
    /// The mission panel around the map-2 paper ending.
    engine::Ref<engine::GameObject> condition;
    /// The speech panel.
    engine::Ref<engine::GameObject> panelTextConditions;
    /// The map-3 mission panel.
    engine::Ref<engine::GameObject> conditionsMap3;
    /// What replaces the controls at the end of a chapter.
    engine::Ref<engine::GameObject> uIEndGame;
    /// The advertisement countdown panel.
    engine::Ref<engine::GameObject> adsInGame;
    /// The first-chapter tap hint.
    engine::Ref<engine::GameObject> popupTutorials;
    /// The hint to use the key card.
    engine::Ref<engine::GameObject> popupTutorialUse;
    /// Shown while the speed boost lasts.
    engine::Ref<engine::GameObject> panelSpeed;
    /// The button that offers the speed boost.
    engine::Ref<engine::GameObject> btnRewardSpeed;
    /// A full-screen tap blocker; hidden whenever the screen becomes active.
    engine::Ref<engine::GameObject> panelNotClick;
    /// Landing point of a flying key card.
    engine::Ref<engine::Transform> flyKey;
    /// Landing point of a flying item or rocket.
    engine::Ref<engine::Transform> flyItem;
    /// Shows the picture of the last picked-up item or toy.
    engine::Ref<engine::Image> itemPickupUI;
    /// Key card counter icon.
    engine::Ref<engine::Image> imgKeyPickupRight;
    /// The one flying icon every pick-up flight animates.
    engine::Ref<engine::Image> itemFly;
    /// Mission item counter icon.
    engine::Ref<engine::Image> imgItemPickupRight;
    /// The speech text inside panelTextConditions.
    engine::Ref<engine::Text> textConditions;
    /// Mission item count.
    engine::Ref<engine::Text> textItemPickupRight;
    /// Key card count.
    engine::Ref<engine::Text> textKeyPickupRight;
    /// Advertisement countdown text.
    engine::Ref<engine::Text> txtAdsInGame;
    /// The look touch pad.
    engine::Ref<FixedTouchField> fixedTouchField;
    /// Set to false by the game controller at every chapter start; not read.
    bool tutorialsPaper = false;
    /// Not used.
    float timeClick = 0;
    /// True once the first-chapter tap hint was dismissed since it was last shown.
    bool clickTutorial = false;
    /// Set by the first item pick-up flight; not read.
    bool clickPart1 = false;
    /// Set by every later item pick-up flight; not read.
    bool clickPartn = false;

    void Reflect(engine::Reflector& r) override;
    /// Refuses toy arrays of different lengths (icons, counts, landing points, pictures).
    std::string CheckFields() const override;
    /// The activation sequence (see the file comment).
    void OnEnable() override;
    /// Destroys the player and hides the carried tools.
    void OnDisable() override;
    /// The tap-hint check and the developer keys B and V.
    void Update() override;
    void Show(bool value) override { UIControl::Show(value); }
    void ShowLight() override { UIControl::ShowLight(); }

    /// After 2 s, refreshes the mission item counter with this value.
    void UpdateItemRight(int value);
    /// Refreshes the mission item counter at once (and its icon 0.1 s later when needed).
    void UpdateItemRight0s(int value);
    /// After 2 s, refreshes the key card counter.
    void UpdateKeyRight();
    /// Refreshes the key card counter without animation.
    void UpdateItemFirst();
    /// Flies the picture of item numItem to its counter.
    void ControlItemPickUp(int numItem);
    /// Flies the rocket icon; the rocket shows where it lands.
    void ControlPickUpRocket();
    /// Flies the icon of a picked-up toy of this kind to its place in the toy row.
    void ControlItemFutileFly(int numItem);
    /// The same as ControlItemFutileFly.
    void UpdateItemFutile(int number);
    /// Shows one speech line, or two in turn (an empty content2 means none).
    void UpdateTextSpeech(const std::string& content, const std::string& content2);
    /// Resets the chapter's item counts and their texts to "0".
    void UpdateTextConditionNone();
    /// Shows or hides the advertisement countdown with "00:0" and the seconds left.
    void ShowAdsInGame(bool isShow, float time);
    /// Hides the controls and shows the end-of-chapter panel.
    void EndGame();
    /// Shows the controls and refreshes the toy row.
    void PlayGame();
    /// The HUD's part of the activation: panels, counters, light, tap hint, level events.
    void UpdateOnEnableGame();
    /// Shows the first-chapter tap hint.
    void ShowSuggest();
    /// Dismisses the tap hint once since it was last shown.
    void HideShowSuggest();
    /// Dismisses the tap hint and sets the first lift moving.
    void HideTutorialsMap1();
    /// Click, then the pause popup.
    void PauseGame();
    /// Offers a rewarded video; when watched, doubles the player's speed for 15 s.
    void RewardsBoost();
    /// Makes the player jump.
    void Jump();
    /// Hides the map-3 mission panel and says why the syringe matters.
    void HideConditionsMap3();
    /// Deactivates this screen directly, without the screen manager.
    void Hide();

    /// "00:0" followed by the seconds in their shortest form (3 gives "00:03").
    static std::string AdsCountdownText(float time);

private:
    engine::Routine ShowItemRightAfterDelay();
    engine::Routine OpenLiftAfterDelay();
    engine::Routine ItemRightLater(int value);
    engine::Routine ItemRightNow(int value);
    engine::Routine KeyRightLater();
    engine::Routine Speech(std::string content, std::string content2);
    engine::Routine Boost();
    void UpdateItem(int value);
    void Shake(engine::Transform* t);
    void StartFlight(const engine::AssetRef<engine::Sprite>& picture);
    void RestartSpeechPanel();
};

}  // namespace game
