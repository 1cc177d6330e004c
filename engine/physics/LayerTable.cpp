/*
 * Holds the process-wide layer names and a symmetric 32 by 32 collision matrix, one bit row per
 * layer. Changes go through methods that bump a version counter, names and matrix separately, and
 * readers compare counters to learn that their derived data is stale. Name lists are validated in
 * full before they replace the old ones.
 */
#include "engine/physics/LayerTable.h"

namespace engine {
namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < LayerTable::kLayerCount; }
}  // namespace

LayerTable& LayerTable::Get() {
    static LayerTable table;
    return table;
}

void LayerTable::ResetToDefaults() {
    names_ = {};
    names_[0] = "Default";
    names_[kIgnoreRaycastLayer] = "Ignore Raycast";
    names_[2] = "UI";
    names_[3] = "Player";
    names_[4] = "Enemy";
    names_[5] = "Ground";
    names_[6] = "Interactive";
    collides_.fill(0xFFFFFFFFu);
    ++matrixVersion_;
    ++namesVersion_;
}

// Replaces the whole list: slots past the end of names become unused. The checks run before names_
// is touched, so a returned reason means the table and its version are unchanged. Empty entries
// may repeat; other names may not.
std::string LayerTable::SetNames(const std::vector<std::string>& names) {
    if (names.size() > static_cast<size_t>(kLayerCount))
        return "at most " + std::to_string(kLayerCount) + " layers, got " + std::to_string(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) continue;
        for (size_t j = 0; j < i; ++j)
            if (names[j] == names[i]) return "layer name '" + names[i] + "' is used twice (layers " + std::to_string(j) +
                                              " and " + std::to_string(i) + ")";
    }
    if (names.size() > static_cast<size_t>(kIgnoreRaycastLayer) && !names[kIgnoreRaycastLayer].empty() &&
        names[kIgnoreRaycastLayer] != "Ignore Raycast")
        return "layer 1 is reserved for 'Ignore Raycast', got '" + names[kIgnoreRaycastLayer] + "'";
    names_ = {};
    for (size_t i = 0; i < names.size(); ++i) names_[i] = names[i];
    ++namesVersion_;
    return {};
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Unused slots hold "", so without this test an empty name would match the first unused slot.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerTable::LayerToName(int layer) const {
    return ValidLayer(layer) ? names_[static_cast<size_t>(layer)] : std::string();
}

// Writes both rows to keep the matrix symmetric: ignoring 2 and 5 clears bit 5 of row 2 and bit 2
// of row 5. A layer out of range changes nothing and leaves the version alone.
void LayerTable::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto set = [&](int x, int y) {
        uint32_t bit = 1u << static_cast<unsigned>(y);
        uint32_t& row = collides_[static_cast<size_t>(x)];
        row = ignore ? (row & ~bit) : (row | bit);
    };
    set(a, b);
    set(b, a);
    ++matrixVersion_;
}

bool LayerTable::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (collides_[static_cast<size_t>(a)] & (1u << static_cast<unsigned>(b))) == 0;
}

uint32_t LayerTable::CollisionMaskOf(int layer) const {
    // An out-of-range layer gets the full mask, in line with GetIgnoreLayerCollision, which
    // answers false for it.
    return ValidLayer(layer) ? collides_[static_cast<size_t>(layer)] : 0xFFFFFFFFu;
}

}  // namespace engine
