#pragma once
// How a surface is drawn: named colour properties ("_Color", "_EmissionColor"), a main
// texture with its offset and scale, and the shader family.
//
// Materials are shared assets: every renderer naming the same material in content/ holds the
// same object, so changing it changes all of them. A renderer's material() makes that
// renderer its own copy on first use (see Renderer.h); change the copy to change one object.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Color.h"
#include "engine/scene/Enum.h"

namespace engine {

class Reflector;

/// One named colour property of a material.
struct MaterialColor {
    /// The property, e.g. "_EmissionColor".
    std::string name;
    Color value;
    /// Lists name and value for scene data.
    void Reflect(Reflector& r);
};

class Material : public Asset {
public:
    static constexpr const char* Kind = "Material";
    const char* kind() const override { return Kind; }

    /// Lit takes the scene's lights and ambient; Unlit shows colour and texture as they are.
    SH_NESTED_ENUM(Shader, Lit, Unlit)

    /// The base colour property (white when absent).
    static constexpr std::string_view kColor = "_Color";
    /// The emission colour property (black when absent); emission is always applied, so a
    /// black emission means none.
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    /// The rim colour property (black when absent): light added at grazing angles, so a dark
    /// shape keeps its outline against a darker room and is not bleached by the torch.
    static constexpr std::string_view kRimColor = "_RimColor";

    /// Lit or unlit drawing.
    Shader shader = Shader::Lit;
    /// Multiplied with _Color; none draws plain colour.
    AssetRef<Texture> mainTexture;
    /// Added to texture coordinates (scrolling textures move this); never wrapped.
    glm::vec2 mainTextureOffset{0.0f};
    /// Multiplies texture coordinates (tiling).
    glm::vec2 mainTextureScale{1.0f};
    /// Drawn blended by its alpha, after opaque surfaces.
    bool transparent = false;
    /// Metres one repeat of the main texture spans, laid in world space on each face (walls
    /// and floors of any size keep one grain); 0 keeps the mesh's own coordinates.
    float worldUv = 0.0f;
    /// How strongly the main texture's alpha, read as height, bends the light (0: flat).
    float bump = 0.0f;

    void Reflect(Reflector& r) override;
    std::string OnLoaded() override { return Check(); }
    /// Why the recipe is unusable (an unnamed or repeated property, a non-finite value), or "".
    std::string Check() const;

    /// Sets a colour property, adding it when absent.
    void SetColor(std::string_view property, const Color& value);
    /// Sets "_Color".
    void SetColor(const Color& value) { SetColor(kColor, value); }
    /// A colour property; absent ones read white for "_Color", black for "_EmissionColor",
    /// transparent black otherwise.
    Color GetColor(std::string_view property) const;
    /// "_Color".
    Color color() const { return GetColor(kColor); }
    /// True once the property is set (by content/ or SetColor).
    bool HasColor(std::string_view property) const;
    /// Every colour property set, in the order first set.
    const std::vector<MaterialColor>& colors() const { return colors_; }

    /// Sets the main texture (an empty ref removes it).
    void SetTexture(const AssetRef<Texture>& texture) { mainTexture = texture; }
    void SetTextureOffset(const glm::vec2& offset) { mainTextureOffset = offset; }
    void SetTextureScale(const glm::vec2& scale) { mainTextureScale = scale; }

    /// A new material with the same values, named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

private:
    std::vector<MaterialColor> colors_;
};

}  // namespace engine
