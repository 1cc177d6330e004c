#pragma once
// Look-and-tap: a ray from the main camera through the centre of the view picks the object the
// player looks at and shows the use (or syringe) button; a tap dispatches on the object's
// Items record.
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/items/Items.h"

namespace game {

class SelectionManager : public engine::Component {
    SH_COMPONENT(SelectionManager)
public:
    /// Seconds after an accepted tap during which further taps are ignored.
    static constexpr float kTapDebounce = 0.5f;

    /// Tag of the objects the use button acts on.
    std::string itemsTag = "Items";
    /// Tag of the objects the syringe button acts on.
    std::string needlesTag = "Needles";
    /// The object the ray last met (kept while popupUse is active).
    engine::Ref<engine::Transform> _selection;
    /// The HUD's use button.
    engine::Ref<engine::GameObject> useButton;
    /// The HUD's syringe button.
    engine::Ref<engine::GameObject> needles;
    /// While inactive, a selection lives only as long as the ray keeps meeting it.
    engine::Ref<engine::GameObject> popupUse;
    /// Kept for scene data; nothing reads it.
    engine::Ref<engine::GameObject> lookPad;
    /// Length of the selection ray.
    float distanceRaycast = 10;

    void Reflect(engine::Reflector& r) override;
    /// The per-frame selection and the H key (only while a chapter is played).
    void Update() override;
    /// The HUD going away (a loss) ends the tap cool-down and the hand's grab with their routines.
    void OnDisable() override;

    /// The tap handler of the use and syringe buttons: dispatches at most once per 0.5 s.
    void Shooting();
    /// Dispatches the selected object by its statusItem and kind.
    void Shoot();
    /// The reward of a watched door offer for this door.
    void ShowRewardsDoor(engine::Ref<Items> item);

private:
    void PickUnordered(Items& item, TypeItem kind);
    void MoveItemCheckToys(Items& item);
    void DispatchPick(Items& item, TypeItem kind);
    void DispatchAnim(Items& item);
    void DispatchRelease(Items& item);
    void DispatchGameCondition(Items& item);
    void DispatchSetActive(Items& item);
    void ReleaseJoystick();
    engine::Routine IeTapCooldown();
    engine::Routine IeAnimHand();

    bool canDrop = false;
};

}  // namespace game
