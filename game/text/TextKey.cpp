/*
 * Copies the text-table line named by key onto a label of the same object, when it wakes or when
 * Apply is called. CheckFields asks for the same three kinds of component that Apply tries in
 * turn, so the two lists must change together.
 */
#include "game/text/TextKey.h"

#include "engine/render/TextMesh.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/text/TextTable.h"
#include "game/ui/TypewritterEffectNew.h"

namespace game {

std::string TextKey::CheckFields() const {
    if (key.empty()) return "key is empty";
    const engine::GameObject& go = *gameObject();
    if (!go.GetComponent<TypewritterEffectNew>() && !go.GetComponent<engine::Text>() && !go.GetComponent<engine::TextMesh>())
        return "the object has no Text, TextMesh or TypewritterEffectNew to show \"" + key + "\" on";
    return {};
}

void TextKey::Awake() { Apply(); }

void TextKey::Apply() {
    engine::GameObject& go = *gameObject();
    // Get returns the key itself when no line is found, so a missing line still puts something
    // visible on the label.
    std::string line = Texts::Get(key);
    // A typewriter types its own text into the label, so the line goes to the typewriter.
    if (auto* typer = go.GetComponent<TypewritterEffectNew>()) typer->m_text = std::move(line);
    else if (auto* text = go.GetComponent<engine::Text>()) text->SetText(std::move(line));
    else if (auto* mesh = go.GetComponent<engine::TextMesh>()) mesh->SetText(std::move(line));
}

}  // namespace game

SH_REGISTER_COMPONENT(game::TextKey);
