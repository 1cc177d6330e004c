#pragma once
// The blood bottle of map 3: the syringe's blood is pumped in over 50 equal steps; when full it
// arms its companion object and plays a three-view camera sequence. It glows between two
// colours while active.
#include <vector>

#include "engine/render/Material.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Color.h"
#include "game/items/Items.h"

namespace game {

/// The bottle filled with the samples taken from sleeping monsters.
class BottleBlood : public Items {
    SH_COMPONENT(BottleBlood)
public:
    /// Equal steps one pump takes.
    static constexpr int kFillSteps = 50;
    /// How far below mlMax the bottle still counts as full.
    static constexpr float kFullTolerance = 0.02f;
    /// Seconds between the glow's colour changes.
    static constexpr float kGlowPeriod = 0.8f;

    /// The blood level inside the bottle; its local y scale grows by what is pumped in.
    engine::Ref<engine::Transform> bottleBlood;
    /// First view of the filled bottle.
    engine::Ref<engine::GameObject> cam;
    /// Second view.
    engine::Ref<engine::GameObject> cam1;
    /// Third view.
    engine::Ref<engine::GameObject> cam2;
    /// Blood in the bottle, in the unit of the level's scale.
    float mlCurrent = 0;
    /// Capacity.
    float mlMax = 1;
    /// The glowing material (slot 1 of the own mesh renderer), taken on every activation.
    engine::AssetRef<engine::Material> materBottleBlood;
    /// The two emission colours the bottle flickers between.
    std::vector<engine::Color> colorBottleBlood;

    void Reflect(engine::Reflector& r) override;
    /// Takes the glow material and starts the glow for as long as the object stays active.
    void OnEnable() override;
    /// Settles an interrupted pump (the unpumped blood stays in the syringe, the bottle can be
    /// tapped again) or view sequence (views off, the look given back).
    void OnDisable() override;
    /// Pumps the syringe's blood in; without syringe or blood only the refusal sound plays.
    void RefillBlood() override;

    /// True when `current` is within kFullTolerance of `max` (or above it).
    static bool IsFull(float current, float max);
    /// True while a pump is running.
    bool filling() const { return filling_; }
    /// True once the bottle has been filled; it takes no more blood.
    bool full() const { return full_; }

private:
    engine::Routine IeRefill();
    engine::Routine IeGlow();
    bool filling_ = false;
    bool full_ = false;
    // The view sequence is running.
    bool showing_ = false;
    // Blood moved into the bottle by the running pump.
    float pumped_ = 0;
};

}  // namespace game
