#pragma once
// The layer table as content declares it: an asset recipe whose loading replaces the program's
// layer names and collision matrix (see LayerTable).
#include <string>
#include <vector>

#include "engine/scene/Asset.h"

namespace engine {

/// Two layers, by name, that pass through each other.
struct LayerPair {
    std::string a;
    std::string b;
    void Reflect(Reflector& r);
};

class PhysicsLayers : public Asset {
public:
    static constexpr const char* Kind = "PhysicsLayers";
    const char* kind() const override { return Kind; }

    /// Layer names by index (at most 32; "" leaves a slot unused).
    std::vector<std::string> layers;
    /// Pairs of layers that never collide; every other pair does.
    std::vector<LayerPair> ignoreCollisions;

    void Reflect(Reflector& r) override;
    /// Checks the names and pairs and, when they are sound, applies them to LayerTable.
    std::string OnLoaded() override;
};

}  // namespace engine
