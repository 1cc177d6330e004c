#pragma once
// Key cards and the two tools: a card coloured from its table, the tools' pick-up events and
// the scare some cards play when taken.
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Color.h"
#include "game/items/Items.h"

namespace game {

/// A key card or tool the player picks up.
class Key : public Items {
    SH_COMPONENT(Key)
public:
    /// Seconds the card's scare keeps the player's look off: 0.3 + 0.5 + 1.5.
    static constexpr float kScareSeconds = 2.3f;

    /// Colour table of key cards, indexed by id.
    std::vector<engine::Color> colorKey;
    /// The card's coloured material (slot 1), written when the object is created.
    engine::AssetRef<engine::Material> materialKey;
    /// Taking this card plays the camera scare.
    bool checkSetActiveCam = false;

    void Reflect(engine::Reflector& r) override;
    /// Colours slot 1 from colorKey[id] when the table is present.
    void Start() override;
    /// Starts the scare routine (ends at once unless checkSetActiveCam).
    void CheckSetActive() override;
    /// The hand's and the remote control's once-only events.
    void CheckAnalyticsPickUp() override;

private:
    engine::Routine IeScare();
};

}  // namespace game
