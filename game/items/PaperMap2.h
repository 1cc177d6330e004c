#pragma once
// The paper that ends map 2: a 22-second scene with the character behind it, then the win.
#include "game/items/Items.h"

namespace game {

/// The map-2 paper and its ending scene.
class PaperMap2 : public Items {
    SH_COMPONENT(PaperMap2)
public:
    /// Seconds from the pick-up to the win screen: 3 + 2 + 3 + 14.
    static constexpr float kEndingSeconds = 22.0f;

    /// First view of the ending.
    engine::Ref<engine::GameObject> camEnd;
    /// Second view.
    engine::Ref<engine::GameObject> cam1;
    /// Third view.
    engine::Ref<engine::GameObject> cam2;
    /// The character revealed behind the paper.
    engine::Ref<engine::GameObject> lullavee;

    void Reflect(engine::Reflector& r) override;
    /// Starts the ending scene; it ends with the win screen and the chapter-end update.
    void SetPaperMap2() override;
    /// An ending cut short by a loss puts the paper back.
    void OnDisable() override;

private:
    engine::Routine IePaper();
    bool ending_ = false;
};

}  // namespace game
