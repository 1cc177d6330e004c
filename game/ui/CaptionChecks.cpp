// Content rule of the sound captions: a scene that has both the sound catalogue and a caption
// strip gives every catalogue sound (and both noise loops) a caption line, and every event
// caption a line, so captions never go silent.
#include <string>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Caption.h"
#include "game/text/TextTable.h"
#include "game/ui/CaptionStrip.h"

namespace game {
namespace {

SH_REGISTER_CONTENT_CHECK("sound captions", [](engine::ContentCheckContext& ctx) {
    auto strips = ctx.root()->GetComponentsInChildren<CaptionStrip>(true);
    for (CaptionStrip* strip : strips) {
        if (strip->lines.empty()) ctx.Report(*strip, "lines is empty: the strip has nowhere to show a caption");
        for (size_t i = 0; i < strip->lines.size(); ++i)
            if (!strip->lines[i]) ctx.Report(*strip, "lines[" + std::to_string(i) + "] is not set");
    }
    if (strips.empty()) return;
    const std::string table = Texts::TableName(Texts::kDefaultLanguage);
    for (const char* key : Caption::kEventKeys)
        if (!Texts::Has(key)) ctx.Report(*strips.front(), std::string("the event caption ") + key + " has no line in " + table);
    for (AudioManager* audio : ctx.root()->GetComponentsInChildren<AudioManager>(true)) {
        for (const Sound& s : audio->sounds)
            if (!Texts::Has(Caption::KeyOfSound(s.name)))
                ctx.Report(*audio, "sound \"" + s.name + "\" has no caption (" + Caption::KeyOfSound(s.name) + ") in " + table);
        for (const char* loop : {AudioManager::kNoiseThudraName, AudioManager::kVoiceSnailName})
            if (!Texts::Has(Caption::KeyOfSound(loop)))
                ctx.Report(*audio, std::string("the noise loop \"") + loop + "\" has no caption in " + table);
    }
});

}  // namespace
}  // namespace game
