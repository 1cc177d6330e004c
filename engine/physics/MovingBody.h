#pragma once
// Marker for components that move their object by code (rigid body, character mover, path
// agent). A collider on an object that carries one, or under a parent that does, belongs to a
// moving body: it is a kinematic body driven by its transform, and trigger volumes report it.
//
//     class PathAgent : public Component, public MovingBody { ... };
#include <cstdint>

namespace engine {

class MovingBody {
public:
    MovingBody() { ++epoch_; }
    MovingBody(const MovingBody&) { ++epoch_; }
    MovingBody& operator=(const MovingBody&) = default;
    virtual ~MovingBody() { ++epoch_; }

    /// Changes whenever a moving body is created or destroyed anywhere, so the physics world
    /// knows to look again at which colliders belong to one.
    static uint64_t epoch() { return epoch_; }

private:
    static inline uint64_t epoch_ = 0;
};

}  // namespace engine
