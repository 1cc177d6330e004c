/*
 * Applies a loaded layer recipe to the shared LayerTable: names first, because the pairs are
 * looked up by name in the table, then the collision matrix. If a pair names an unknown layer, the
 * earlier names are put back and the matrix has not been touched.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/physics/LayerTable.h"
#include "engine/scene/Reflect.h"

namespace engine {

SH_REGISTER_ASSET(PhysicsLayers);

void LayerPair::Reflect(Reflector& r) { r("a", a)("b", b); }

void PhysicsLayers::Reflect(Reflector& r) { r("layers", layers)("ignoreCollisions", ignoreCollisions); }

std::string PhysicsLayers::OnLoaded() {
    LayerTable& table = LayerTable::Get();
    // Validate everything before touching the table, so a broken recipe changes nothing.
    std::vector<std::string> previous;
    // A copy of the current names, needed to undo SetNames when a pair below turns out to be bad.
    for (int i = 0; i < LayerTable::kLayerCount; ++i) previous.push_back(table.LayerToName(i));
    if (std::string err = table.SetNames(layers); !err.empty()) return err;
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < ignoreCollisions.size(); ++i) {
        int a = table.NameToLayer(ignoreCollisions[i].a);
        int b = table.NameToLayer(ignoreCollisions[i].b);
        if (a < 0 || b < 0) {
            table.SetNames(previous);
            return "ignoreCollisions[" + std::to_string(i) + "] names an unknown layer '" +
                   (a < 0 ? ignoreCollisions[i].a : ignoreCollisions[i].b) + "'";
        }
        pairs.emplace_back(a, b);
    }
    // Clears old ignores before setting the new ones, so pairs left from an earlier recipe do not
    // survive. Starting b at a covers each unordered pair once, a layer with itself included.
    for (int a = 0; a < LayerTable::kLayerCount; ++a)
        for (int b = a; b < LayerTable::kLayerCount; ++b) table.IgnoreLayerCollision(a, b, false);
    for (auto [a, b] : pairs) table.IgnoreLayerCollision(a, b, true);
    return {};
}

}  // namespace engine
