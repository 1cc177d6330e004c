#pragma once
// The arithmetic between what the bot wants (a heading, a view direction) and how far its
// fingers move: look angles to look-pad drags, world directions to stick offsets.
#include <cmath>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class OnScreenStick;
}

namespace app::bot {

/// The distance between two points seen from above (height ignored): how far the bot still
/// has to walk.
inline float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// An angle in degrees brought into (-180, 180].
float WrapDegrees(float degrees);

/// The look angles (x pitch, positive down; y yaw, positive right of +Z) of the direction
/// from `eye` to `point`.
glm::vec2 LookAnglesTo(const glm::vec3& eye, const glm::vec3& point);

/// The look-pad travel in pixels that turns the view by (dPitch, dYaw) degrees in one frame,
/// given the degrees one pixel turns; each axis limited to maxPixels. Zero when a pixel turns
/// nothing.
glm::vec2 LookDrag(float dPitch, float dYaw, float degreesPerPixel, float maxPixels);

/// The stick offset in pixels (from where the finger landed) that walks along the horizontal
/// world direction `dir` with the body turned to `bodyYaw` degrees, at `amount` (0..1) of full
/// deflection, for this stick's size, reach and dead zone.
glm::vec2 StickOffset(const glm::vec3& dir, float bodyYaw, float amount, const engine::OnScreenStick& stick);

}  // namespace app::bot
