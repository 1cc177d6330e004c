// Content rule of the text table: every key that scene data or the game's code shows has a line
// in English, the language every other table falls back to.
#include <string>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/PreConsts.h"
#include "game/text/TextKey.h"
#include "game/text/TextKeys.h"
#include "game/text/TextTable.h"
#include "game/ui/GamePlayUI.h"

namespace game {
namespace {

SH_REGISTER_CONTENT_CHECK("text lines", [](engine::ContentCheckContext& ctx) {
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
