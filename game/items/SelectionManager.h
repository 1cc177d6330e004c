#pragma once
// Look-and-tap: a ray from the main camera through the centre of the view picks the object the
// player looks at and shows the use (or syringe) button; a tap dispatches on the object's
// Items record. Only what the ray meets this frame, and what can be tapped now, is selected.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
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

private:
    /// Makes `target` (or nothing) the selection: its button shown, the other hidden, and its
    /// renderers highlighted.
    void Select(engine::Transform* target);
    void ClearHighlight();
    void OpenToyDoorForOffer(Items& offer);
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
    void LowerHand();

    bool canDrop = false;
    bool handRaised_ = false;
    // The renderers marked as the selection's, and the object they belong to.
    std::vector<engine::Ref<engine::Renderer>> highlighted_;
    engine::Ref<engine::Transform> highlightedTarget_;
};

}  // namespace game
