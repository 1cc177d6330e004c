#pragma once
// Look-and-tap: a ray from the main camera through the centre of the view picks the object the
// player looks at and shows the use (or syringe) button; a tap dispatches on the object's
// Items record. Only what the ray meets this frame, and what can be tapped now, is selected.
#include <span>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/items/Items.h"

namespace game {

class GameController;
class SelectionManager;

/// The second key of a dispatch row: which field of the tapped object's Items it reads, and
/// the value that field must hold (Any matches every object of the row's statusItem).
struct DispatchKey {
    enum class Field { Any, TypeItem, TypeButton, GameItem };
    Field field = Field::Any;
    int value = 0;

    constexpr DispatchKey() = default;
    constexpr DispatchKey(TypeItem v) : field(Field::TypeItem), value(static_cast<int>(v)) {}
    constexpr DispatchKey(TypeButton v) : field(Field::TypeButton), value(static_cast<int>(v)) {}
    constexpr DispatchKey(GameItem v) : field(Field::GameItem), value(static_cast<int>(v)) {}

    /// True when the object's field named by this key holds the key's value.
    bool Matches(const Items& item) const;
};

/// One row of the tap's dispatch: an object whose statusItem and second key match gets the
/// row's handler.
struct DispatchRow {
    StatusItem status;
    DispatchKey key;
    void (SelectionManager::*handler)(Items&);
};

class SelectionManager : public engine::Component {
    SH_COMPONENT(SelectionManager)
public:
    /// Seconds after an accepted tap during which further taps are ignored.
    static constexpr float kTapDebounce = 0.5f;

    /// Tag of the objects the use button acts on.
    std::string itemsTag = "Items";
    /// Tag of the objects the syringe button acts on.
    std::string needlesTag = "Needles";
    /// The tappable object the ray meets this frame, or empty.
    engine::Ref<engine::Transform> _selection;
    /// The HUD's use button.
    engine::Ref<engine::GameObject> useButton;
    /// The HUD's syringe button.
    engine::Ref<engine::GameObject> needles;
    /// Kept for scene data; nothing reads it (a selection never outlives the ray).
    engine::Ref<engine::GameObject> popupUse;
    /// Kept for scene data; nothing reads it.
    engine::Ref<engine::GameObject> lookPad;
    /// Length of the selection ray.
    float distanceRaycast = 10;

    void Reflect(engine::Reflector& r) override;
    /// The per-frame selection and the H key (only while a chapter is played; otherwise the
    /// selection is dropped).
    void Update() override;
    /// Drops the selection and its highlight; the HUD going away (a loss) also ends the tap
    /// cool-down and the hand's grab with their routines.
    void OnDisable() override;
    void OnDestroy() override;

    /// The tap handler of the use and syringe buttons: dispatches at most once per 0.5 s.
    void Shooting();
    /// Dispatches the selected object by its statusItem and kind.
    void Shoot();
    /// The reward of a watched door offer for this door.
    void ShowRewardsDoor(engine::Ref<Items> item);
    /// True when the object carries one of the two tags and its Items record can be tapped now.
    bool Selectable(const engine::Transform* target) const;

    /// The dispatch table, in the order rows are tried.
    static std::span<const DispatchRow> DispatchTable();
    /// The row a tap on `item` performs, or nullptr when no row lists its combination.
    static const DispatchRow* FindRow(const Items& item);

private:
    /// Makes `target` (or nothing) the selection: its button shown, the other hidden, and its
    /// renderers highlighted.
    void Select(engine::Transform* target);
    void ClearHighlight();
    void OpenToyDoorForOffer(Items& offer);
    void PayToyDoorOffer(Items& offer);
    void PayToyOfferInToys(Items& offer);
    void PayPlainDoorOffer(Items& offer);
    void PickUnordered(Items& item, TypeItem kind);
    void TakeKeyCard(GameController& gc, Items& card);
    void MoveItemCheckToys(Items& item);

    // The handlers of the dispatch table, one per row (its order and keys are in the .cpp).
    void Nothing(Items& item);
    void PickKey(Items& item);
    void PickTool(Items& item);
    void PickPaper(Items& item);
    void PickRocket(Items& item);
    void PickNeedles(Items& item);
    void PickBirds(Items& item);
    void PickMonsters(Items& item);
    void AnimNotKeyDoor(Items& item);
    void AnimKeyDoor(Items& item);
    void AnimMoveObj(Items& item);
    void AnimElevator(Items& item);
    void AnimRotation(Items& item);
    void AnimDoorAds(Items& item);
    void ReleaseBirds(Items& item);
    void ReleaseNeedles(Items& item);
    void ReleaseRocket(Items& item);
    void GameMiniGame1Map1(Items& item);
    void GameMiniGame1Map2(Items& item);
    void GameMiniGame1Map3(Items& item);
    void GameMiniGame2Map3(Items& item);
    void CollectItemFutile(Items& item);
    void SetActiveKeyDoor(Items& item);
    void SetActiveMiniGame1(Items& item);
    void SetActiveButton1Map2(Items& item);
    void SetActiveButton2Map2(Items& item);

    void ReleaseJoystick();
    engine::Routine IeTapCooldown();
    engine::Routine IeAnimHand();
    void LowerHand();

    bool canDrop = false;
    bool handRaised_ = false;
    // The renderers marked as the selection's, and the object they belong to.
    std::vector<engine::Ref<engine::Renderer>> highlighted_;
    engine::Ref<engine::Transform> highlightedTarget_;
};

}  // namespace game
