#pragma once
// A pose the main camera may take. The camera brain shows the live one: among active,
// enabled virtual cameras the highest priority, and among equals the most recently enabled.
//
// Pose: position from `follow` (plus followOffset turned by the follow target's rotation)
// or else from its own transform; rotation facing `lookAt` when set, else the follow
// target's rotation, else its own.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

/// Where a camera stands and where it looks.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};

class VirtualCamera : public Component {
    SH_COMPONENT(VirtualCamera)
public:
    int32_t priority = 10;
    /// Optional: the transform whose position (and rotation, without lookAt) it takes.
    Ref<Transform> follow;
    /// Optional: the transform it turns to face.
    Ref<Transform> lookAt;
    /// Offset from the follow target, in the follow target's space.
    glm::vec3 followOffset{0.0f};

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The pose it asks for now.
    CameraPose pose() const;
    /// When it was last enabled, in the order of its world's virtual cameras (0: not enabled).
    uint64_t activationStamp() const { return stamp_.value; }
    /// True while a camera brain shows it (or blends towards it).
    bool isLive() const;

private:
    template <class>
    friend class RenderList;
    RenderSlot renderSlot_;
    struct Stamp {
        uint64_t value = 0;
        Stamp() = default;
        Stamp(const Stamp&) {}
        Stamp& operator=(const Stamp&) { return *this; }
    } stamp_;
};

}  // namespace engine
