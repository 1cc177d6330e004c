#pragma once
// The base of everything drawn with materials: material slots, shadow flags and the enabled
// switch (a disabled renderer is not drawn; its object stays active).
//
// Shared and per-renderer materials: `sharedMaterials` holds what content/ named, shared
// with every renderer that names the same asset. material() / GetMaterial(i) give this
// renderer its own copy of the slot on first use and put the copy in the slot, so changing it
// (an indicator turning green) changes this object only, and later calls return the same copy.
// sharedMaterial() / GetSharedMaterial(i) return the slot as it is (the copy, once made).
// Assigning a material (SetMaterial) puts it in the slot as given, shared; the next
// GetMaterial of that slot copies it again, unless it is the slot's own copy coming back.
#include <memory>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
public:
    static constexpr const char* TypeName = "Renderer";

    /// The material of each slot, as content/ named them (slot 0 first).
    std::vector<AssetRef<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Drawn with the highlight that marks what a tap would act on; set by the game every frame,
    /// never from content.
    bool highlighted = false;

    Renderer() = default;
    /// Copies the slots as they are; the copy makes its own per-renderer copies afresh.
    Renderer(const Renderer& other);

    void Reflect(Reflector& r) override;

    int materialCount() const { return static_cast<int>(sharedMaterials.size()); }
    /// Slot 0 as it is, or an empty ref when there are no slots.
    AssetRef<Material> sharedMaterial() const;
    /// Slot `slot` as it is; throws EngineError outside the slots.
    AssetRef<Material> GetSharedMaterial(int slot) const;
    /// Slot 0 as this renderer's own copy (made on first use); throws EngineError without slots.
    AssetRef<Material> material() { return GetMaterial(0); }
    /// Slot `slot` as this renderer's own copy (made on first use); throws EngineError outside
    /// the slots. An empty slot stays empty (following it throws).
    AssetRef<Material> GetMaterial(int slot);
    /// Puts the material in slot 0 as given (adds the slot when there is none).
    void SetMaterial(const AssetRef<Material>& m);
    /// Puts the material in a slot as given; throws EngineError outside the slots.
    void SetMaterial(int slot, const AssetRef<Material>& m);
    /// The same as SetMaterial: an assigned material is always shared.
    void SetSharedMaterial(const AssetRef<Material>& m) { SetMaterial(m); }
    /// True when the slot holds the copy this renderer made for itself.
    bool IsInstance(int slot) const;

    /// The world-space box around what it draws.
    virtual Bounds bounds() const = 0;

private:
    // The last copy GetMaterial made for each slot; the slot is its own while it holds it.
    std::vector<std::shared_ptr<Material>> instances_;
};

}  // namespace engine
