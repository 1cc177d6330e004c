#pragma once
// A row of television stickers that light up one after another, each for a moment, round and
// round while the object is active.
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"

namespace game {

class TiviFlickers : public engine::Component {
    SH_COMPONENT(TiviFlickers)
public:
    /// How long each sticker stays lit, in seconds of game time.
    static constexpr float kLitSeconds = 0.12f;

    /// The stickers in lighting order; content must give at least one.
    std::vector<engine::Ref<engine::SpriteRenderer>> stickerTivi;
    /// The index of the sticker the chase is at (not data).
    int32_t i = 0;

    void Reflect(engine::Reflector& r) override { r("stickerTivi", stickerTivi); }
    /// Refuses an empty row or an entry that names no sprite renderer.
    std::string CheckFields() const override;
    /// After the first start, every activation begins the chase again at the first sticker.
    void OnEnable() override;
    /// Begins the chase before the first frame.
    void Start() override;
    /// Stops the chase and clears the sticker it left lit.
    void OnDisable() override;

    /// The chase: lights sticker i for kLitSeconds, clears it, moves on, and wraps to the first
    /// while the object stays active.
    engine::Routine IETiviFlickers();

private:
    void Begin();
    void SetLit(int index, bool lit);
    bool started_ = false;
    // The sticker left lit when the chase was interrupted, or -1.
    int litIndex_ = -1;
};

}  // namespace game
