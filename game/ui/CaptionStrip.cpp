/*
 * Turns the audio manager's sound-played calls into fading lines of text. Listen installs the
 * hook, the hook hands each key to Caption, and Caption adds an entry that Update ages and
 * removes. Draw maps entries_ to the slots by position, entry 0 in slot 0, and hides slots without
 * an entry, so it has to run after entries_ changes.
 */
#include "game/ui/CaptionStrip.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/audio/AudioManager.h"
#include "game/core/ComfortPrefs.h"
#include "game/text/TextTable.h"

namespace game {

std::string CaptionStrip::CheckFields() const {
    // NaN < 0 is false, so only the isfinite test catches NaN.
    if (!std::isfinite(holdSeconds) || holdSeconds < 0) return "holdSeconds must be 0 or more";
    if (!std::isfinite(fadeSeconds) || fadeSeconds < 0) return "fadeSeconds must be 0 or more";
    return {};
}

void CaptionStrip::OnEnable() {
    entries_.clear();
    Listen();
    Draw();
}

void CaptionStrip::Listen() {
    AudioManager* audio = AudioManager::ins.get();
    if (!audio) return;
    engine::Ref<CaptionStrip> self(this);
    audio->onSoundPlayed = [self](std::string_view captionKey) {
        if (CaptionStrip* strip = self.get()) strip->Caption(captionKey);
    };
    listening_ = true;
}

void CaptionStrip::OnDisable() {
    if (listening_)
        if (AudioManager* audio = AudioManager::ins.get()) audio->onSoundPlayed = nullptr;
    listening_ = false;
    entries_.clear();
    Draw();
}

void CaptionStrip::Caption(std::string_view captionKey) {
    // An empty lines must stop here: with no slots the eviction loop below would go on erasing
    // from an empty vector.
    if (!ComfortPrefs::Captions() || lines.empty()) return;
    const std::string* text = Texts::Find(captionKey);
    if (!text) return;
    // Dropping the old copy before the eviction means a repeat in a full strip pushes out no other
    // line.
    std::erase_if(entries_, [&](const Entry& e) { return e.key == captionKey; });
    while (entries_.size() >= lines.size()) entries_.erase(entries_.begin());
    entries_.push_back({std::string(captionKey), *text, 0.0f});
    Draw();
}

void CaptionStrip::Update() {
    // The manager may arrive after the HUD, or a second HUD may have taken the hook.
    if (!listening_ || !AudioManager::ins.get() || !AudioManager::ins->onSoundPlayed) Listen();
    if (!ComfortPrefs::Captions()) entries_.clear();
    const float dt = engine::Time::unscaledDeltaTime();
    for (Entry& e : entries_) e.age += dt;
    std::erase_if(entries_, [&](const Entry& e) { return e.age >= holdSeconds + fadeSeconds; });
    Draw();
}

std::vector<std::string> CaptionStrip::shown() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) out.push_back(e.text);
    return out;
}

void CaptionStrip::Draw() {
    // Draw writes faded colours into the slots, so the laid out ones are saved before the first
    // write and kept while the slot count stays the same; reading them back would compound the
    // fade.
    if (colors_.size() != lines.size()) {
        colors_.clear();
        for (const auto& slot : lines) colors_.push_back(slot ? slot->color : engine::Color::white());
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        engine::Text* slot = lines[i].get();
        if (!slot) continue;
        const bool used = i < entries_.size();
        if (used) {
            const Entry& e = entries_[i];
            if (slot->text() != e.text) slot->SetText(e.text);
            // With hold 3 and fade 1, age 3.25 gives 0.25 and alpha is scaled by 0.75; before age
            // 3 the value is negative and the clamp keeps full strength.
            const float fade = fadeSeconds > 0 ? (e.age - holdSeconds) / fadeSeconds : 0.0f;
            engine::Color c = colors_[i];
            c.a *= std::clamp(1.0f - fade, 0.0f, 1.0f);
            slot->color = c;
        }
        if (slot->gameObject()->activeSelf() != used) slot->gameObject()->SetActive(used);
    }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::CaptionStrip);
