#pragma once
// A contact sensor for breakable glass: whatever carries it breaks a pane it touches.
#include "engine/scene/Component.h"

namespace engine {
struct Collision;
}

namespace game {

/// Breaks glass on contact.
class Sensor : public engine::Component {
    SH_COMPONENT(Sensor)
public:
    /// A contact with an object tagged "Glasses": "BrokenGlass", the pane's box off and its
    /// breaking animation on. Every contact counts.
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
