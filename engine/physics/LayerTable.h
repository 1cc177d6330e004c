#pragma once
// The physics layers: 32 named slots and which pairs of layers never collide. One table for the
// whole program (layers are a project setting); content may replace it through PhysicsLayers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerTable {
public:
    static constexpr int kLayerCount = 32;
    /// The slot that queries skip unless a mask names it explicitly.
    static constexpr int kIgnoreRaycastLayer = 1;

    /// The program's table.
    static LayerTable& Get();

    /// Restores the built-in names (Default, Ignore Raycast, UI, Player, Enemy, Ground,
    /// Interactive) and a matrix where every layer collides with every layer.
    void ResetToDefaults();
    /// Replaces the names (index = layer, at most 32, empty = unused); returns why the list
    /// cannot be used ("" when it was applied). Layer 1 must stay "Ignore Raycast" or empty.
    std::string SetNames(const std::vector<std::string>& names);
    /// The layer with that name, or -1.
    int NameToLayer(std::string_view name) const;
    /// The name of a layer, or "" for an unused or out-of-range one.
    std::string LayerToName(int layer) const;

    /// Makes colliders on layers a and b pass through each other (or collide again).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// True when layers a and b pass through each other.
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// The layers that collide with `layer`, as a mask.
    uint32_t CollisionMaskOf(int layer) const;
    /// Bumped whenever the collision matrix changes, so worlds can refresh their pairs.
    uint64_t matrixVersion() const { return matrixVersion_; }
    /// Bumped whenever the names change, so masks given by name resolve again.
    uint64_t namesVersion() const { return namesVersion_; }

private:
    LayerTable() { ResetToDefaults(); }
    std::array<std::string, kLayerCount> names_;
    std::array<uint32_t, kLayerCount> collides_{};
    uint64_t matrixVersion_ = 1;
    uint64_t namesVersion_ = 1;
};

}  // namespace engine
