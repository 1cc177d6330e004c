#pragma once
// Starts chapters and revives, keeps the chapter index and the item counters, holds the player,
// the map, the camera and the carried tools, and runs the item-reward timers.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/CameraBrain.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/core/GameRecords.h"

namespace game {

class MapController;
class PlayerMovement;

class GameController : public engine::Component {
    SH_COMPONENT(GameController)
public:
    static inline engine::Ref<GameController> ins;

    std::vector<TheNumberOfItems> theNumberOfItems;
    std::vector<NumberKey> numberKeys;
    std::vector<ItemFutile> itemFutiles;
    engine::AssetRef<engine::Template> playerTemplate;
    engine::Ref<PlayerMovement> playerMovement;
    engine::Ref<MapController> mapController;
    engine::Ref<engine::GameObject> mainCam;
    engine::Ref<engine::CameraBrain> cameraDirector;
    engine::Ref<engine::GameObject> remoteControl;
    engine::Ref<engine::GameObject> handControl;
    engine::Ref<engine::GameObject> birdsControl;
    engine::Ref<engine::Animator> animhandControl;
    engine::Ref<engine::Animator> animRemoteControl;
    float speedPlayer = 0;
    float rotationCamPlayer = 0;
    float timeShowRewards = 30;
    int numLevel = 0;
    int numberMissions = 0;
    int numberConditions = 0;
    int vtSpawnAgain = 0;
    bool inGame = false;
    bool loseGame = false;
    bool showRewards = false;

    void Reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;

    /// Starts the chapter given by the stored LEVEL (the last chapter once LEVEL passes it).
    void PlayGame();
    /// Starts chapter idChapter (clamped into the chapter table).
    void PlayChapter(int idChapter);
    /// Revives the player after a loss.
    void PlayAgain();
    /// Sets the two collection goals from the chapter given by LEVEL.
    void UpdateLevel();
    /// Sets the two collection goals from chapter idChapter.
    void UpdateLevelChapter(int idChapter);
    /// Offers the item-reward popup every timeShowRewards seconds until showRewards is set.
    void TimeShowPoupRewards(int numMiss, int numCon);
    /// Offers the item-reward popup once, 10 seconds from now.
    void TimeShowPoupRewardsBox(int numMiss, int numCon);
    /// A loss whose revive may still come: play stopped by a kill or on the lose screen while the
    /// chapter's map still exists. Reward offers that come due then wait for the revive.
    bool LossAwaitingRevive() const;
    /// Offers the item-reward popup again, as it was, once play is free (no loss awaiting its
    /// revive, no pause popup), unless the chapter ended or the goal was reached meanwhile.
    void OfferRewardsAgain();
    /// Sets the camera director's default blend time; nothing without a director.
    void SetDefaultBlend(float seconds);

private:
    void StartChapter(int chapter, bool fromLevel);
    void CreatePlayer(const glm::vec3& position);
    void ShowOwnedTools();
    void SetStartCameraAngles();
    engine::Routine RewardsRepeated(int numMiss, int numCon);
    engine::Routine RewardsBox(int numMiss, int numCon);
    engine::Routine ShowRewardsOfferInPlay();
    engine::Routine RewardsAgain();
};

}  // namespace game
