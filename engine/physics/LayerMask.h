#pragma once
// A set of physics layers as a bit mask (bit n = layer n), with lookups by layer name. Scene
// data may give the raw bits ("value"), layer names ("names"), or both; the set is their union.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Reflector;

struct LayerMask {
    /// Raw bits.
    int32_t value = 0;
    /// Layer names, resolved against the layer table when the mask is read.
    std::vector<std::string> names;

    LayerMask() = default;
    /// Wraps a raw mask.
    LayerMask(int32_t mask) : value(mask) {}
    /// The bits of `value` and of every known name in `names`.
    int32_t bits() const;
    operator int32_t() const { return bits(); }
    /// True when the mask holds that layer.
    bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(bits()) >> static_cast<unsigned>(layer)) & 1u);
    }
    /// "" when every name is in the layer table, else the reason (for CheckFields).
    std::string Check() const;
    void Reflect(Reflector& r);

    /// The layer with that name in the layer table, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, or "" when unused.
    static std::string LayerToName(int layer);
    /// The mask of the named layers; a name the table does not know adds nothing and logs one error.
    static int32_t GetMask(std::initializer_list<std::string_view> names);

private:
    mutable int32_t cachedBits_ = 0;
    mutable uint64_t cachedVersion_ = 0;  // layer table names version the cache was built for
};

}  // namespace engine
