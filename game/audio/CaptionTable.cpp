/*
 * Checks a caption list when it loads, reporting the first bad line by its index, and looks
 * captions up by exact sound name.
 */
#include "game/audio/CaptionTable.h"

#include <set>

namespace game {

std::string CaptionTable::OnLoaded() {
    std::set<std::string_view> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CaptionLine& l = lines[i];
        const std::string at = "lines[" + std::to_string(i) + "]";
        if (l.sound.empty()) return at + ".sound is empty";
        if (l.text.empty()) return at + " (\"" + l.sound + "\"): the caption text is empty";
        if (!seen.insert(l.sound).second) return at + ": \"" + l.sound + "\" is captioned twice";
    }
    return {};
}

// The result points into `lines`, so it is good only while that list stays unchanged.
const std::string* CaptionTable::Find(std::string_view sound) const {
    for (const CaptionLine& l : lines)
        if (l.sound == sound) return &l.text;
    return nullptr;
}

}  // namespace game

SH_REGISTER_ASSET(game::CaptionTable);
