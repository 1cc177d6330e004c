#pragma once
// Where the world is heard from. Whatever places the player's view (the render world's main
// camera) tells this how to find it, so sound placement needs no knowledge of cameras.
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/World.h"

namespace engine {

class ListenerPose final : public WorldService {
public:
    struct Pose {
        bool present = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };

    explicit ListenerPose(World&) {}
    /// The service of a world (created on first use).
    static ListenerPose& Of(World& world) { return world.Service<ListenerPose>(); }

    /// Who knows the pose; an empty function means nobody listens.
    void SetSource(std::function<Pose()> source) { source_ = std::move(source); }
    /// The pose now; not present without a source or when the source has none.
    Pose Current() const { return source_ ? source_() : Pose{}; }

private:
    std::function<Pose()> source_;
};

}  // namespace engine
