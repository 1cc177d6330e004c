#pragma once
// The player's footsteps sound like the floor under them: every few frames one ray goes down
// from the feet, the first renderer's material names the floor, the content table turns the
// name into a kind (Lino, Tiles, Concrete, ...), and the kind's clip becomes the named "Step"
// sound's clip. The step loop itself is unchanged (the stick plays and stops "Step"); a change of
// floor under a walking player swaps the loop's clip at once.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

/// A floor material and the kind of step it makes.
struct FloorKind {
    std::string material;
    std::string kind;
    void Reflect(engine::Reflector& r) { r("material", material)("kind", kind); }
};

/// The step loop of a kind.
struct KindStep {
    std::string kind;
    engine::AssetRef<engine::AudioClip> clip;
    void Reflect(engine::Reflector& r) { r("kind", kind)("clip", clip); }
};

class FloorSteps : public engine::Component {
    SH_COMPONENT(FloorSteps)
public:
    /// The kind a material not in floorKinds (or no floor at all) makes.
    static constexpr const char* kDefaultKind = "Default";

    /// Material name -> kind.
    std::vector<FloorKind> floorKinds;
    /// Kind -> step loop; kDefaultKind's row serves every kind without one.
    std::vector<KindStep> kindSteps;
    /// The catalogue name whose clip is swapped.
    std::string sound = "Step";
    /// Where the ray starts (0.3 m above it); absent = this object.
    engine::Ref<engine::Transform> feet;
    /// What counts as floor.
    engine::LayerMask groundLayer;
    /// Frames between two looks at the floor.
    int32_t checkEvery = 6;
    /// How far below the feet a floor is looked for, metres.
    float reach = 1.5f;

    void Reflect(engine::Reflector& r) override {
        r("floorKinds", floorKinds)("kindSteps", kindSteps)("sound", sound)("feet", feet)("groundLayer", groundLayer)(
            "checkEvery", checkEvery)("reach", reach);
    }
    std::string CheckFields() const override;
    void OnEnable() override;
    void Update() override;

    /// The kind a floor material makes (kDefaultKind when the table does not list it).
    std::string_view KindOf(std::string_view material) const;
    /// The name of the material of the floor under the feet now ("" when none is found).
    std::string FloorMaterial() const;
    /// The kind of floor found by the last look that found a floor (in the air it stays).
    std::string_view kind() const { return kind_; }
    /// Looks at the floor now and gives the step sound its clip.
    void Check();

private:
    const engine::AssetRef<engine::AudioClip>* ClipOf(std::string_view kind) const;
    std::string kind_ = kDefaultKind;
    int64_t frame_ = 0;
};

}  // namespace game
