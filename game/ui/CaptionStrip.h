#pragma once
// The HUD's caption strip: while the player has captions on, every sound the world plays shows
// its caption from the text table: the event it marks ("[the desk button lights green]") or,
// without one, the sound's own line ("[door creaks open]"). Lines stack newest last, each holds
// for holdSeconds and then fades over fadeSeconds; when every slot is taken the oldest line goes.
// A caption heard again while it shows restarts its line instead of stacking a copy.
// Lines age in real time, so they fade even while the game clock is stopped.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class CaptionStrip : public engine::Component {
    SH_COMPONENT(CaptionStrip)
public:
    /// The line slots, top to bottom; their count caps the stack.
    std::vector<engine::Ref<engine::Text>> lines;
    /// Seconds a line stays at full strength.
    float holdSeconds = 3.0f;
    /// Seconds it then takes to fade out.
    float fadeSeconds = 1.0f;

    void Reflect(engine::Reflector& r) override {
        r("lines", lines)("holdSeconds", holdSeconds)("fadeSeconds", fadeSeconds);
    }
    /// Refuses negative or non-finite times.
    std::string CheckFields() const override;
    /// Starts listening to the audio manager, with an empty strip.
    void OnEnable() override;
    /// Ages and fades the lines; empties the strip at once when captions are turned off.
    void Update() override;
    /// Stops listening and forgets every line.
    void OnDisable() override;

    /// Shows the caption of this key (when captions are on and the text table has it).
    void Caption(std::string_view captionKey);
    /// The texts on show, oldest first.
    std::vector<std::string> shown() const;

private:
    struct Entry {
        std::string key;
        std::string text;
        float age = 0;
    };
    void Listen();
    void Draw();
    std::vector<Entry> entries_;
    std::vector<engine::Color> colors_;  // each slot's laid out colour
    bool listening_ = false;
};

}  // namespace game
