#pragma once
// Holds the particle emitter of its object for scene data; it has no behaviour of its own.
#include "engine/scene/Component.h"

namespace game {

class Sides : public engine::Component {
    SH_COMPONENT(Sides)
public:
    /// The registered type name of the emitter it looks for on its own object.
    static constexpr const char* kEmitterType = "ParticleSystem";

    /// The particle emitter on the same object, found when created; absent when there is none.
    engine::Ref<engine::Component> particleSystem;

    /// Looks up the emitter on the own object.
    void Awake() override;
};

}  // namespace game
