#pragma once
// In-world text (labels, counters, a code display). The text lies in its object's XY plane,
// facing -Z, placed at the anchor point; lines are characterSize world units tall.
#include <string>

#include "engine/render/RenderList.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class TextMesh : public Component {
    SH_COMPONENT(TextMesh)
public:
    SH_NESTED_ENUM(Anchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                   LowerCenter, LowerRight)
    SH_NESTED_ENUM(Alignment, Left, Center, Right)

    std::string text;
    /// Height of one line in world units, before the transform's scale.
    float characterSize = 0.1f;
    /// Line distance as a multiple of the line height.
    float lineSpacing = 1.0f;
    Color color = Color::white();
    /// Which point of the text block sits at the object's position.
    Anchor anchor = Anchor::UpperLeft;
    /// How lines of different lengths line up within the block.
    Alignment alignment = Alignment::Left;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;
    void OnEnable() override;
    void OnDisable() override;

    /// Replaces the text.
    void SetText(std::string value) { text = std::move(value); }

private:
    template <class>
    friend class RenderList;
    RenderSlot renderSlot_;
};

}  // namespace engine
