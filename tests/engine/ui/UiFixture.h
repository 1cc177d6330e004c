#pragma once
// A world with a 1000 x 500 screen, helpers to build canvases and elements, and a recorder
// component that logs the pointer events it receives.
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "support/WorldFixture.h"

namespace uitest {

/// Pointer events as "object:Down(id)" etc., shared by every recorder of a test.
inline std::vector<std::string>& Received() {
    static std::vector<std::string> events;
    return events;
}

class PointerRecorder : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
    SH_COMPONENT(PointerRecorder)
public:
    std::vector<engine::PointerEventData> events;
    void OnPointerDown(const engine::PointerEventData& e) override { Note("Down", e); }
    void OnDrag(const engine::PointerEventData& e) override { Note("Drag", e); }
    void OnPointerUp(const engine::PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(const engine::PointerEventData& e) override { Note("Click", e); }

private:
    void Note(const char* what, const engine::PointerEventData& e) {
        events.push_back(e);
        Received().push_back(gameObject()->name + ":" + what);
    }
};

class UiTest : public testsupport::WorldTest {
protected:
    UiTest() {
        engine::ScreenSize::Of(*world).Set(1000, 500);
        Received().clear();
    }

    engine::Canvas* MakeCanvas(const std::string& name, int sortOrder = 0,
                               engine::Canvas::RenderMode mode = engine::Canvas::RenderMode::ScreenSpaceOverlay) {
        engine::GameObject* go = Make(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortOrder = sortOrder;
        c->renderMode = mode;
        return c;
    }
    /// An element with fixed size, anchored and pivoted at its parent's centre unless told.
    engine::RectTransform* MakeRect(const std::string& name, engine::GameObject* parent, glm::vec2 position,
                                    glm::vec2 size, glm::vec2 anchorMin = {0.5f, 0.5f},
                                    glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject* go = Make(name, parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    /// A hittable element (a plain image) that records its pointer events.
    PointerRecorder* MakeTarget(const std::string& name, engine::GameObject* parent, glm::vec2 position,
                                glm::vec2 size) {
        engine::RectTransform* rt = MakeRect(name, parent, position, size);
        rt->gameObject()->AddComponent<engine::Image>();
        return rt->gameObject()->AddComponent<PointerRecorder>();
    }

    // Input through the real path: queued, applied at the next frame.
    void TouchAt(int finger, glm::vec2 p, engine::TouchPhase phase) {
        world->input.PushTouch(finger, p, phase);
        StepFrames(1);
    }
    void Tap(int finger, glm::vec2 p) {
        TouchAt(finger, p, engine::TouchPhase::Began);
        TouchAt(finger, p, engine::TouchPhase::Ended);
    }
    /// The first event since the last take ("" when none), forgetting the rest.
    std::string TakeFirst() {
        std::vector<std::string> e = Take();
        return e.empty() ? std::string() : e.front();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> e = Received();
        Received().clear();
        return e;
    }
};

}  // namespace uitest
