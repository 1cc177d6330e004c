#pragma once
// The loading scene's bar: fills over timeLoading seconds, then the music starts and the game
// scene (build index 1) loads.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class LoadingManager : public engine::Component {
    SH_COMPONENT(LoadingManager)
public:
    /// Build index of the game scene.
    static constexpr int kGameScene = 1;

    /// The bar: a filled image whose fill amount (0..1) grows with the loading time.
    engine::Ref<engine::Image> slider;
    /// Seconds the bar takes to fill.
    float timeLoading = 3;

    void Reflect(engine::Reflector& r) override { r("slider", slider)("timeLoading", timeLoading); }
    std::string CheckFields() const override;
    /// Starts the loading routine.
    void Start() override;

    /// Starts the loading routine unless it is already running; the game scene is requested
    /// once at most.
    void MoveImageAnim();

private:
    engine::Routine Loading();
    bool sceneRequested_ = false;
};

}  // namespace game
