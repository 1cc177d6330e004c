#pragma once
// Puts a text-table line on the label beside it: a screen text, a 3D sign or a typewriter's
// text names its line by key in scene data, so every word the player reads comes from one table
// per language. Applied once, when the object wakes, as a text written in scene data would be:
// code that later writes its own text (a board's verdict) keeps it through re-activation.
#include <string>

#include "engine/scene/Component.h"

namespace game {

class TextKey : public engine::Component {
    SH_COMPONENT(TextKey)
public:
    /// The line's key in the text table.
    std::string key;

    void Reflect(engine::Reflector& r) override { r("key", key); }
    /// Refuses an empty key and an object with nothing to show it on.
    std::string CheckFields() const override;
    /// Shows the line.
    void Awake() override;
    /// Writes the line into the typewriter, the interface text or the 3D text of this object.
    void Apply();
};

}  // namespace game
