#pragma once
// Queries against the current world's physics (World::Current()).
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/LayerTable.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Ray.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr int32_t AllLayers = -1;
    /// Every layer but "Ignore Raycast".
    static constexpr int32_t DefaultRaycastLayers = ~(1 << LayerTable::kIgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// The first solid (non-trigger) collider on the ray within maxDistance whose layer is in
    /// layerMask; fills hit and returns true, or returns false. A ray starting inside a
    /// collider does not hit that collider.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
                        RaycastHit& hit);
    static bool Raycast(const Ray& ray, float maxDistance, int32_t layerMask, RaycastHit& hit);
    /// True when the ray meets any solid collider.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                        int32_t layerMask = DefaultRaycastLayers);
    /// Every solid collider on the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers);
    /// True when a sphere overlaps or touches any solid collider whose layer is in layerMask.
    static bool CheckSphere(const glm::vec3& position, float radius, int32_t layerMask = DefaultRaycastLayers);
    /// The solid colliders a sphere overlaps or touches.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius,
                                                int32_t layerMask = AllLayers);

    /// The current world's gravity.
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    /// Layers a and b pass through each other (for every world).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// Pushes moved transforms into the current world's simulation now.
    static void SyncTransforms();
};

}  // namespace engine
