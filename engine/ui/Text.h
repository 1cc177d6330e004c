#pragma once
// A text label: the string, its size, colour and alignment. Changes of the string are
// observable (version and listeners) so that drawing and tests need not poll the content.
#include <cstdint>
#include <string>

#include "engine/scene/Enum.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Text : public Graphic {
    SH_COMPONENT(Text)
public:
    SH_NESTED_ENUM(Alignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                   LowerCenter, LowerRight)

    /// Labels let pointers through unless scene data says otherwise, so a caption over a
    /// pad or a button never swallows its taps.
    Text() { raycastTarget = false; }

    /// Height of a line in canvas units.
    int32_t fontSize = 14;
    /// Where the text sits inside the rectangle.
    Alignment alignment = Alignment::UpperLeft;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;

    const std::string& text() const { return text_; }
    /// Replaces the string; a different string bumps version() and calls the listeners.
    void SetText(std::string value);
    /// Bumped on every change of the string.
    uint64_t version() const { return version_; }
    /// Called with the new string after each change.
    UiEvent<const std::string&> textChanged;

private:
    std::string text_;
    uint64_t version_ = 0;
};

}  // namespace engine
