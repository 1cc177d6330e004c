/*
 * Holds a material's named colours in a small list and searches it by name from the front, so the
 * first entry with a name is the one read and changed. Reflect lists the fields for scene data,
 * and Check then judges the values, stopping at the first problem it finds. Instantiate copies the
 * whole object to give a separately editable material.
 */
#include "engine/render/Material.h"

#include <cmath>

#include "engine/scene/Reflect.h"

namespace engine {
namespace {
bool Finite(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}
}  // namespace

void MaterialColor::Reflect(Reflector& r) { r("name", name)("value", value); }

void Material::Reflect(Reflector& r) {
    r("shader", shader)("colors", colors_)("mainTexture", mainTexture)("mainTextureOffset", mainTextureOffset)(
        "mainTextureScale", mainTextureScale)("transparent", transparent)("worldUv", worldUv)("bump", bump);
}

std::string Material::Check() const {
    const std::string who = "material '" + (name.empty() ? std::string("(unnamed)") : name) + "': ";
    for (size_t i = 0; i < colors_.size(); ++i) {
        const MaterialColor& c = colors_[i];
        if (c.name.empty()) return who + "colour property " + std::to_string(i) + " has no name";
        if (!Finite(c.value)) return who + "colour property '" + c.name + "' is not a finite colour";
        // Compares with earlier entries only, which still meets every pair once. A second entry of
        // the same name would never be reached by SetColor or GetColor.
        for (size_t j = 0; j < i; ++j)
            if (colors_[j].name == c.name) return who + "colour property '" + c.name + "' is listed twice";
    }
    if (!std::isfinite(mainTextureOffset.x) || !std::isfinite(mainTextureOffset.y))
        return who + "mainTextureOffset is not finite";
    if (!std::isfinite(mainTextureScale.x) || !std::isfinite(mainTextureScale.y))
        return who + "mainTextureScale is not finite";
    // The isfinite test is needed beside the range test: NaN < 0 is false, so NaN would pass the
    // range alone.
    if (!std::isfinite(worldUv) || worldUv < 0.0f) return who + "worldUv must be 0 or more metres";
    if (!std::isfinite(bump) || bump < 0.0f || bump > 8.0f) return who + "bump must be 0..8";
    return {};
}

void Material::SetColor(std::string_view property, const Color& value) {
    for (MaterialColor& c : colors_)
        if (c.name == property) {
            c.value = value;
            return;
        }
    // Appending keeps first-set order, but may reallocate and invalidate references taken from
    // colors().
    colors_.push_back({std::string(property), value});
}

Color Material::GetColor(std::string_view property) const {
    for (const MaterialColor& c : colors_)
        if (c.name == property) return c.value;
    if (property == kColor) return Color::white();
    if (property == kEmissionColor) return Color::black();
    return Color::clear();
}

bool Material::HasColor(std::string_view property) const {
    for (const MaterialColor& c : colors_)
        if (c.name == property) return true;
    return false;
}

std::shared_ptr<Material> Material::Instantiate() const {
    // The copy constructor duplicates the colour list, so SetColor on the copy leaves this
    // material's colours alone.
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

SH_REGISTER_ASSET(Material);

}  // namespace engine
