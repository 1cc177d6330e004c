#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

/// What a pointer handler is told about the finger or mouse that raised the event.
struct PointerEventData {
    /// The touch's finger id, or EventSystem::kMousePointerId for the left mouse button.
    int pointerId = 0;
    /// Where the pointer is now, in screen pixels (origin lower-left).
    glm::vec2 position{0.0f};
    /// How far it moved since its previous event.
    glm::vec2 delta{0.0f};
    /// Where it went down.
    glm::vec2 pressPosition{0.0f};
    /// The top-most raycast target under it for this event; absent when it is over nothing
    /// (drags outside) and for drags, which do not look under the pointer.
    Ref<GameObject> hitObject;
    /// The top-most raycast target it went down on (absent when it went down on nothing).
    Ref<GameObject> pressObject;
};

}  // namespace engine
