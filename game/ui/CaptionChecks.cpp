// Content rule of the sound captions: a scene that has both the sound catalogue and a caption
// strip gives every catalogue sound (and both noise loops) a line, so captions never go silent.
#include <string>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/ui/CaptionStrip.h"

namespace game {
namespace {

SH_REGISTER_CONTENT_CHECK("sound captions", [](engine::ContentCheckContext& ctx) {
    auto strips = ctx.root()->GetComponentsInChildren<CaptionStrip>(true);
    for (CaptionStrip* strip : strips) {
        if (!strip->captions) ctx.Report(*strip, "captions is not set: no sound can show a caption");
        if (strip->lines.empty()) ctx.Report(*strip, "lines is empty: the strip has nowhere to show a caption");
        for (size_t i = 0; i < strip->lines.size(); ++i)
            if (!strip->lines[i]) ctx.Report(*strip, "lines[" + std::to_string(i) + "] is not set");
    }
    if (strips.empty() || !strips.front()->captions) return;
    const CaptionTable& table = *strips.front()->captions;
    for (AudioManager* audio : ctx.root()->GetComponentsInChildren<AudioManager>(true)) {
        for (const Sound& s : audio->sounds)
            if (!table.Find(s.name))
                ctx.Report(*audio, "sound \"" + s.name + "\" has no caption in " + table.name);
        for (const char* loop : {AudioManager::kNoiseThudraName, AudioManager::kVoiceSnailName})
            if (!table.Find(loop)) ctx.Report(*audio, std::string("the noise loop \"") + loop + "\" has no caption in " + table.name);
    }
});

}  // namespace
}  // namespace game
