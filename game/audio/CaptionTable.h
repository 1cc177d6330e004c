#pragma once
// The words shown for sounds when the player has captions on: one short line per sound name
// ("[door opens]"). Content keeps it as an asset (assets/Captions.json); the content checker
// holds the sound catalogue to it, so no sound the world plays goes without a line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"

namespace game {

/// One sound's caption.
struct CaptionLine {
    std::string sound;
    std::string text;
    void Reflect(engine::Reflector& r) { r("sound", sound)("text", text); }
};

class CaptionTable : public engine::Asset {
public:
    static constexpr const char* Kind = "CaptionTable";
    const char* kind() const override { return Kind; }

    /// Every captioned sound, by name.
    std::vector<CaptionLine> lines;

    void Reflect(engine::Reflector& r) override { r("lines", lines); }
    /// Refuses an empty sound name or text and a sound captioned twice.
    std::string OnLoaded() override;
    /// The caption of this sound, or nullptr when the table has none.
    const std::string* Find(std::string_view sound) const;
};

}  // namespace game
