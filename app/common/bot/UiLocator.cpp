/*
 * Finds where a tap would reach a UI object by asking the event system what lies on top at sample
 * points. Early checks refuse a target that cannot take a tap, leaving the point empty and a
 * reason in `why`. Otherwise up to 25 points of its rectangle are raycast, and the first to hit
 * the target or one of its descendants is returned.
 */
#include "app/common/bot/UiLocator.h"

#include "app/common/bot/GameView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace app::bot {

UiPoint LocateTapPoint(engine::World& world, engine::GameObject& target) {
    UiPoint out;
    if (!target.activeInHierarchy()) {
        out.why = "inactive";
        return out;
    }
    if (auto* button = target.GetComponent<engine::Button>(); button && !button->IsInteractable()) {
        out.why = "not interactable";
        return out;
    }
    auto* rect = target.GetComponent<engine::RectTransform>();
    if (!rect) {
        out.why = "has no rectangle on screen";
        return out;
    }
    auto* events = world.FindService<engine::EventSystem>();
    if (!events) {
        out.why = "no canvas takes pointers";
        return out;
    }
    const glm::vec2 screen = engine::ScreenSizeOf(world);
    const engine::UiRect r = rect->screenRect();
    // The centre first (where a player aims), then a grid from the middle outwards.
    static constexpr float kFractions[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
    engine::GameObject* cover = nullptr;
    bool onScreen = false;
    for (float fy : kFractions)
        for (float fx : kFractions) {
            // The row stays fixed while x varies: a rectangle at (100, 200) sized 200 x 100 is
            // probed at (200, 250), then (160, 250), then (240, 250).
            glm::vec2 p = r.min + r.size() * glm::vec2(fx, fy);
            if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y) continue;
            onScreen = true;
            engine::GameObject* hit = events->RaycastTop(p);
            if (hit && hit->transform.IsChildOf(&target.transform)) {
                out.point = p;
                return out;
            }
            // Keeps the first object hit, so the reason names what covers the point nearest the
            // centre.
            if (!cover) cover = hit;
        }
    if (!onScreen) out.why = "off screen";
    else if (cover) out.why = "covered by " + cover->path();
    else out.why = "takes no pointers (no raycast target on it)";
    return out;
}

}  // namespace app::bot
