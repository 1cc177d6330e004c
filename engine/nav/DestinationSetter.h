#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

/// Names the object that the PathAgent on the same object walks to. While this component
/// is disabled, that agent stands still; with no target, the agent uses its own destination.
class DestinationSetter : public Component {
    SH_COMPONENT(DestinationSetter)
public:
    /// The object walked to; read afresh every physics step, so it may move.
    Ref<Transform> target;

    void Reflect(Reflector& r) override { r("target", target); }
};

}  // namespace engine
