/*
 * Stores a label's string, size and alignment, and turns a real change of the string into a
 * version bump followed by a call to the listeners.
 */
#include "engine/ui/Text.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::Text, .Method("SetText", &engine::Text::SetText));

void Text::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r("text", text_)("fontSize", fontSize)("alignment", alignment);
}

std::string Text::CheckFields() const {
    if (fontSize < 1) return "fontSize must be at least 1";
    return {};
}

void Text::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    // Raised before the listeners run, so they already see the new version along with the new
    // string.
    ++version_;
    // Listeners run game code: contain their failures here, on this label.
    if (gameObject())
        textChanged.Raise([this](auto&& fn) { world().Guard(this, "textChanged", fn); }, text_);
}

}  // namespace engine
