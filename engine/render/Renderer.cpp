/*
 * Keeps a renderer's material slots and the private copies made from them. A slot counts as
 * private while it points at the same material as the matching entry in instances_; GetMaterial
 * creates that state and assigning another material ends it.
 */
#include "engine/render/Renderer.h"

#include "engine/base/EngineError.h"
#include "engine/scene/Reflect.h"

namespace engine {

// instances_ is left out on purpose: the slots still point at the source's materials, but none
// count as this renderer's own, so its first GetMaterial makes a fresh copy instead of changing
// the source's.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sharedMaterials(other.sharedMaterials),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows) {}

void Renderer::Reflect(Reflector& r) {
    r("sharedMaterials", sharedMaterials)("castShadows", castShadows)("receiveShadows", receiveShadows);
}

AssetRef<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? AssetRef<Material>() : sharedMaterials.front();
}

AssetRef<Material> Renderer::GetSharedMaterial(int slot) const { return At(sharedMaterials, slot, "material slots"); }

AssetRef<Material> Renderer::GetMaterial(int slot) {
    AssetRef<Material>& m = At(sharedMaterials, slot, "material slots");
    if (!m) return m;
    const size_t i = static_cast<size_t>(slot);
    // Grown only when needed; At has already checked the slot, so sizing to the slot count covers
    // i.
    if (instances_.size() <= i) instances_.resize(sharedMaterials.size());
    // First call: the slot holds A and the entry is null, so a copy A1 goes into both. Second
    // call: both hold A1 and it is returned. After B is assigned they differ, and B is copied.
    if (instances_[i] != m.shared()) {
        instances_[i] = m->Instantiate();
        m.Set(instances_[i]);
    }
    return m;
}

void Renderer::SetMaterial(const AssetRef<Material>& m) {
    if (sharedMaterials.empty()) sharedMaterials.emplace_back();
    SetMaterial(0, m);
}

void Renderer::SetMaterial(int slot, const AssetRef<Material>& m) {
    // The slot's copy is remembered, so this renderer's own copy assigned back stays its own;
    // anything else assigned is shared.
    At(sharedMaterials, slot, "material slots") = m;
}

// instances_ can be shorter than the slots, so both sizes are checked; a bad slot gives false
// rather than throwing.
bool Renderer::IsInstance(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= sharedMaterials.size() || static_cast<size_t>(slot) >= instances_.size())
        return false;
    const auto& inst = instances_[static_cast<size_t>(slot)];
    return inst && inst == sharedMaterials[static_cast<size_t>(slot)].shared();
}

}  // namespace engine
