#include "game/ui/LoadingManager.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/audio/AudioManager.h"

namespace game {

namespace {
constexpr const char* kRoutine = "Loading";
}

std::string LoadingManager::CheckFields() const {
    if (!(std::isfinite(timeLoading) && timeLoading > 0)) return "timeLoading must be a positive number of seconds";
    return {};
}

void LoadingManager::Start() { MoveImageAnim(); }

void LoadingManager::MoveImageAnim() {
    // A second routine would fill the bar twice as fast and ask for the scene twice.
    if (sceneRequested_ || IsRoutineRunning(kRoutine)) return;
    StartRoutine(Loading(), kRoutine);
}

engine::Routine LoadingManager::Loading() {
    // A duration set in code past the loader's check still ends: the bar is full at once.
    const float duration = std::isfinite(timeLoading) && timeLoading > 0 ? timeLoading : 0.0f;
    float elapsed = 0;
    while (duration > 0 && elapsed <= duration) {
        float dt = world().time.deltaTime;
        elapsed += dt;
        if (engine::Image* bar = slider.get()) bar->SetFillAmount(bar->fillAmount() + dt * ((10 / duration) / 10));
        co_await engine::NextFrame();
    }
    if (duration <= 0)
        if (engine::Image* bar = slider.get()) bar->SetFillAmount(1);
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlayBackGround();
    sceneRequested_ = true;
    world().LoadScene(kGameScene);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::LoadingManager, .Method("MoveImageAnim", &game::LoadingManager::MoveImageAnim));
