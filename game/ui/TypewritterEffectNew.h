#pragma once
// Types a text out on a label, one character per interval of frame time.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class TypewritterEffectNew : public engine::Component {
    SH_COMPONENT(TypewritterEffectNew)
public:
    /// The full text to type.
    std::string m_text;
    /// Seconds per character.
    float m_characterInterval = 0.05f;
    /// The part typed so far.
    std::string m_partialText;
    /// Frame time not yet spent on characters.
    float m_cumulativeDeltaTime = 0;
    /// Where the partial text is shown.
    engine::Ref<engine::Text> m_label;

    void Reflect(engine::Reflector& r) override;
    /// Starts typing from nothing.
    void Start() override;
    /// Types every character the elapsed time pays for, then shows the partial text.
    void Update() override;
};

}  // namespace game
