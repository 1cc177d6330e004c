/*
 * Turns layer names into bit masks by asking the shared LayerTable. A mask that carries names is
 * resolved when read and then cached until the table's names version moves on, so replaced layer
 * names take effect without touching the mask.
 */
#include "engine/physics/LayerMask.h"

#include "engine/base/Debug.h"
#include "engine/physics/LayerTable.h"
#include "engine/scene/Reflect.h"

namespace engine {

void LayerMask::Reflect(Reflector& r) { r("value", value)("names", names); }

int32_t LayerMask::bits() const {
    if (names.empty()) return value;
    const LayerTable& table = LayerTable::Get();
    // The cache starts at version 0 and the table's counter is already above that, so the first
    // read resolves the names. A name without a layer adds no bit here; Check is what reports it.
    // With value 1 and a name on layer 5 the result is 1 | 32 = 33.
    if (cachedVersion_ != table.namesVersion()) {
        uint32_t m = 0;
        for (const std::string& n : names)
            if (int layer = table.NameToLayer(n); layer >= 0) m |= 1u << static_cast<unsigned>(layer);
        cachedBits_ = static_cast<int32_t>(m);
        cachedVersion_ = table.namesVersion();
    }
    return value | cachedBits_;
}

std::string LayerMask::Check() const {
    for (const std::string& n : names)
        if (NameToLayer(n) < 0) return "no layer named '" + n + "'";
    return {};
}

int LayerMask::NameToLayer(std::string_view name) { return LayerTable::Get().NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return LayerTable::Get().LayerToName(layer); }

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) {
            Debug::LogError("LayerMask::GetMask: no layer named '" + std::string(n) + "'");
            continue;
        }
        mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<int32_t>(mask);
}

}  // namespace engine
