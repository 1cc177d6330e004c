#pragma once
// Where to put a finger so that the interface's pointer routing reaches an element: a screen
// point inside its rectangle whose top-most hit is the element or lies under it.
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app::bot {

/// A reachable screen point, or why there is none.
struct UiPoint {
    std::optional<glm::vec2> point;
    /// "inactive", "not interactable", "covered by <path>", ... when there is no point.
    std::string why;
};

/// A point (pixels, origin lower-left) where a tap reaches `target`: its centre when that is
/// free, else the first free point of a grid over its rectangle.
UiPoint LocateTapPoint(engine::World& world, engine::GameObject& target);

}  // namespace app::bot
