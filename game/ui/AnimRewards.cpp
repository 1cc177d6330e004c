#include "game/ui/AnimRewards.h"

#include <cmath>

#include "engine/base/EngineError.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinUI.h"

namespace game {

namespace {
// The values the animation reports on segments 0 to 6: the left half counts up as negatives,
// the right half down again, so 5 is reached only through -5 in the middle.
constexpr float kSegmentValue[AnimRewards::kSegments] = {-2, -3, -4, -5, 4, 3, 2};
}  // namespace

int AnimRewards::SegmentOf(float rwLimit) {
    for (int k = 0; k < kSegments; ++k)
        if (rwLimit == kSegmentValue[k]) return k;
    return -1;
}

void AnimRewards::OnEnable() {
    if (engine::Animator* a = animator.get()) a->SetEnabled(true);
}

void AnimRewards::Rewards(float rwLimit) {
    rewardLimit = rwLimit;
    int segment = SegmentOf(rwLimit);
    if (segment < 0) return;
    rewardReceived = static_cast<int>(std::fabs(rwLimit));
    UIManager* ui = UIManager::ins.get();
    WinUI* win = ui ? ui->winUI.get() : nullptr;
    if (!win) return;
    for (const auto& highlight : win->rewardsPre)
        if (engine::GameObject* go = highlight.get()) go->SetActive(false);
    // Seven highlights are a content rule; a shorter list is reported at this call.
    if (engine::GameObject* go = engine::At(win->rewardsPre, segment, "rewardsPre").get()) go->SetActive(true);
}

void AnimRewards::ChooseRewards() {
    if (engine::Animator* a = animator.get()) a->SetEnabled(false);
    if (rewardReceived >= -5 && rewardReceived <= -2) rewardReceived = -rewardReceived;
}

}  // namespace game

SH_REGISTER_COMPONENT(game::AnimRewards, .Method("Rewards", &game::AnimRewards::Rewards)
                                             .Method("ChooseRewards", &game::AnimRewards::ChooseRewards));
