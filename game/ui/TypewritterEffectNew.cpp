#include "game/ui/TypewritterEffectNew.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace game {
namespace {

/// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TypewritterEffectNew::Reflect(engine::Reflector& r) {
    r("m_text", m_text)("m_characterInterval", m_characterInterval)("m_partialText", m_partialText)(
        "m_cumulativeDeltaTime", m_cumulativeDeltaTime)("m_label", m_label);
}

void TypewritterEffectNew::Start() {
    m_partialText.clear();
    m_cumulativeDeltaTime = 0;
}

void TypewritterEffectNew::Update() {
    m_cumulativeDeltaTime += world().time.deltaTime;
    // A non-positive interval would type forever in one frame: the whole text appears at once.
    if (m_characterInterval <= 0) {
        m_partialText = m_text;
    } else {
        while (m_cumulativeDeltaTime >= m_characterInterval && m_partialText.size() < m_text.size()) {
            // Whole characters only, so the label never shows half of one.
            const size_t n = std::min(Utf8Length(static_cast<unsigned char>(m_text[m_partialText.size()])),
                                      m_text.size() - m_partialText.size());
            m_partialText.append(m_text, m_partialText.size(), n);
            m_cumulativeDeltaTime -= m_characterInterval;
        }
    }
    if (engine::Text* label = m_label.get()) label->SetText(m_partialText);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::TypewritterEffectNew);
