// Content rule of the text table: every word the player reads is a line of it, and every key
// that scene data or the game's code shows has a line in English, the language every other table
// falls back to.
#include <cctype>
#include <string>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/PreConsts.h"
#include "game/text/TextKey.h"
#include "game/text/TextKeys.h"
#include "game/text/TextTable.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/TypewritterEffectNew.h"

namespace game {
namespace {

// Words are language: a text with a letter in it (any non-ASCII byte counts, as accented and
// other scripts' letters do) is a line of the table. Digits and signs alone ("2", "- - - -",
// ">>>", "00:03") read the same in every language and may stay in scene data.
bool HasWords(const std::string& text) {
    for (unsigned char c : text)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

template <class Label>
void NeedKeys(engine::ContentCheckContext& ctx, const char* kind, const std::string& (*shown)(const Label&)) {
    for (Label* label : ctx.root()->GetComponentsInChildren<Label>(true)) {
        const std::string& text = shown(*label);
        if (HasWords(text) && !label->gameObject()->template GetComponent<TextKey>())
            ctx.Report(*label, std::string("the ") + kind + " \"" + text +
                                   "\" has words but no TextKey: give it a line of the text table");
    }
}

SH_REGISTER_CONTENT_CHECK("text lines", [](engine::ContentCheckContext& ctx) {
    NeedKeys<engine::Text>(ctx, "screen text", [](const engine::Text& t) -> const std::string& { return t.text(); });
    NeedKeys<engine::TextMesh>(ctx, "3D text", [](const engine::TextMesh& t) -> const std::string& { return t.text; });
    NeedKeys<TypewritterEffectNew>(ctx, "typed text",
                                   [](const TypewritterEffectNew& t) -> const std::string& { return t.m_text; });
    const std::string table = Texts::TableName(Texts::kDefaultLanguage);
    for (TextKey* label : ctx.root()->GetComponentsInChildren<TextKey>(true))
        if (!label->key.empty() && !Texts::Has(label->key))
            ctx.Report(*label, "the key \"" + label->key + "\" has no line in " + table);
    // The thought lines the code shows reach the player through the HUD: checked where it is.
    auto huds = ctx.root()->GetComponentsInChildren<GamePlayUI>(true);
    if (huds.empty()) return;
    for (const char* key : PreConsts::SPEECH_KEYS)
        if (!Texts::Has(key)) ctx.Report(*huds.front(), std::string("the thought line ") + key + " has no line in " + table);
    for (const char* key : TextKeys::kAll)
        if (!Texts::Has(key)) ctx.Report(*huds.front(), std::string("the key ") + key + ", which the game writes, has no line in " + table);
});

}  // namespace
}  // namespace game
