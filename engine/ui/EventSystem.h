#pragma once
// Pointer routing for the interface: touches and the left mouse button become pointer down,
// drag, up and click events on interface elements.
//
// When: once per frame, at the input-applied phase, so every Update of the frame already sees
// the events delivered.
//
// Who is hit: the top-most raycast target under the pointer, among graphics that are active,
// enabled, marked raycastTarget and under an active, enabled canvas. Overlay canvases are
// above camera canvases; then the higher sortOrder; then the canvas later in the hierarchy.
// Inside a canvas, later in the hierarchy (children after their parent, later siblings after
// earlier ones) is on top.
//
// Who receives: from the hit object upwards, the nearest object with an active, enabled
// component implementing the hook; every such component on that object receives it, in
// component order. The down, drag, up and click receivers are chosen when the pointer goes
// down and stay with that pointer until it goes up: a drag goes to what was pressed even when
// the finger has left it. A click goes to the click receiver when the pointer goes up over
// it (or over anything below it that routes to it). There is no drag threshold: a drag event
// follows every frame in which a held pointer moved. A touch that is cancelled goes up without
// a click; a receiver found inactive or disabled is skipped.
#include <climits>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class Graphic;

class EventSystem : public WorldService {
public:
    /// The pointer id of the left mouse button (touches use their finger ids, 0 and up).
    static constexpr int kMousePointerId = -1;
    /// The order of its input-phase hook: after every backend and script that feeds input.
    static constexpr int kHookOrder = INT_MAX;

    /// Adds its input-phase hook to the world (made by World::Service on first use).
    explicit EventSystem(World& world);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// Routes the pointer changes of this frame; its input-phase hook calls it.
    void Process();
    /// The raycast targets under a screen point, top-most first.
    std::vector<Graphic*> RaycastAll(glm::vec2 screenPoint) const;
    /// The object of the top-most raycast target under a screen point, or nullptr.
    GameObject* RaycastTop(glm::vec2 screenPoint) const;
    /// Whether that pointer is down (as far as the interface knows).
    bool IsPointerDown(int pointerId) const;
    /// The raycast target that pointer went down on, or nullptr (up, or down on nothing).
    GameObject* PressedObject(int pointerId) const;

    /// Whether the left mouse button acts as a pointer.
    bool mouseEnabled = true;

    /// Canvases register themselves while enabled; only registered ones are hit.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    /// The registered canvases (drawing walks them; some may read as absent).
    const std::vector<Ref<Canvas>>& canvases() const { return canvases_; }

private:
    struct Pointer {
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        Ref<GameObject> pressObject;
        Ref<GameObject> downTarget;
        Ref<GameObject> dragTarget;
        Ref<GameObject> upTarget;
        Ref<GameObject> clickTarget;
    };

    Pointer* Find(int id);
    const Pointer* Find(int id) const;
    void Down(int id, glm::vec2 position);
    void Move(Pointer& p, glm::vec2 position);
    void Up(int id, glm::vec2 position, bool allowClick);
    PointerEventData EventFor(const Pointer& p, glm::vec2 delta, GameObject* hit) const;

    World& world_;
    int hook_ = 0;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Pointer> pointers_;
    glm::vec2 lastMouse_{0.0f};
};

}  // namespace engine
