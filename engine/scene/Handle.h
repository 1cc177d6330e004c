#pragma once
#include <cstdint>
#include <functional>

namespace engine {

/// Identifies an object or a component in the world's slot tables.
/// Bit split: 32-bit slot index (0 is the null slot, never used) and 32-bit generation,
/// bumped when the slot is freed, so a handle kept past its target's death reads as absent
/// even after the slot is reused.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;

    /// True for the typed null handle.
    bool IsNull() const { return index == 0; }
    /// The handle as one number (0 for the null handle), for lower layers that keep keys.
    uint64_t Key() const { return IsNull() ? 0 : (static_cast<uint64_t>(generation) << 32u) | index; }
    static Handle FromKey(uint64_t key) { return {static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32u)}; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

}  // namespace engine

template <>
struct std::hash<engine::Handle> {
    size_t operator()(const engine::Handle& h) const noexcept {
        return std::hash<uint64_t>()((static_cast<uint64_t>(h.generation) << 32u) | h.index);
    }
};
