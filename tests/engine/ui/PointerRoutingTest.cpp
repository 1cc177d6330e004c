// Which element a pointer reaches, and where its later events go.
#include <stdexcept>

#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;
using Events = std::vector<std::string>;

namespace {

class UiPointerRouting : public UiTest {};

// Throws from its down hook, to show that one failing handler does not break routing.
class ThrowingHandler : public Component, public IPointerDownHandler {
    SH_COMPONENT(ThrowingHandler)
public:
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("handler broke"); }
};

}  // namespace

TEST_F(UiPointerRouting, HigherSortOrderAndOverlayCanvasesAreOnTop) {
    // The high one sits between two low ones, so neither the first nor the last in the
    // hierarchy is the right answer.
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Canvas* lowToo = MakeCanvas("LowToo", -1);
    MakeTarget("OnLow", low->gameObject(), {0, 0}, {200, 200});
    MakeTarget("OnHigh", high->gameObject(), {0, 0}, {200, 200});
    MakeTarget("OnLowToo", lowToo->gameObject(), {0, 0}, {200, 200});
    Tap(0, {500, 250});
    EXPECT_EQ(Take(), (Events{"OnHigh:Down", "OnHigh:Up", "OnHigh:Click"}));

    // A camera canvas is beneath every overlay canvas, whatever its sort order.
    Canvas* camera = MakeCanvas("Camera", 100, Canvas::RenderMode::ScreenSpaceCamera);
    MakeTarget("OnCamera", camera->gameObject(), {0, 0}, {200, 200});
    high->gameObject()->SetActive(false);
    low->SetEnabled(false);
    lowToo->gameObject()->SetActive(false);
    Tap(0, {500, 250});
    EXPECT_EQ(Take(), (Events{"OnCamera:Down", "OnCamera:Up", "OnCamera:Click"}));
}

TEST_F(UiPointerRouting, LaterSiblingsAndChildrenAreOnTop) {
    Canvas* canvas = MakeCanvas("Canvas");
    PointerRecorder* first = MakeTarget("First", canvas->gameObject(), {0, 0}, {200, 200});
    PointerRecorder* second = MakeTarget("Second", canvas->gameObject(), {50, 0}, {200, 200});
    MakeTarget("Child", first->gameObject(), {0, 60}, {50, 50});

    Tap(0, {530, 250});  // inside both siblings
    EXPECT_EQ(TakeFirst(), "Second:Down");
    Tap(0, {500, 310});  // the child of the first sibling is drawn after its parent...
    EXPECT_EQ(TakeFirst(), "Second:Down");  // ...but still under the later sibling
    first->transform()->SetAsLastSibling();
    Tap(0, {500, 310});
    EXPECT_EQ(TakeFirst(), "Child:Down");
    Tap(0, {430, 250});  // only the first sibling is here
    EXPECT_EQ(TakeFirst(), "First:Down");
    (void)second;
}

TEST_F(UiPointerRouting, IgnoredElementsLetPointersThrough) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeTarget("Below", canvas->gameObject(), {0, 0}, {200, 200});
    PointerRecorder* above = MakeTarget("Above", canvas->gameObject(), {0, 0}, {200, 200});
    Image* aboveImage = above->GetComponent<Image>();

    struct Case {
        const char* what;
        std::function<void()> ignore, restore;
    } cases[] = {
        {"not a raycast target", [&] { aboveImage->raycastTarget = false; }, [&] { aboveImage->raycastTarget = true; }},
        {"inactive", [&] { above->gameObject()->SetActive(false); }, [&] { above->gameObject()->SetActive(true); }},
        {"image switched off", [&] { aboveImage->SetEnabled(false); }, [&] { aboveImage->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.ignore();
        Tap(0, {500, 250});
        EXPECT_EQ(Take(), (Events{"Below:Down", "Below:Up", "Below:Click"}));
        c.restore();
        Tap(0, {500, 250});
        EXPECT_EQ(TakeFirst(), "Above:Down");
    }

    // Outside every element nothing is hit, and a pointer on nothing reaches nobody.
    Tap(0, {50, 50});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world->Service<EventSystem>().RaycastTop({50, 50}), nullptr);
}

TEST_F(UiPointerRouting, EventsGoUpToTheNearestHandlerAboveTheHit) {
    // A button-like parent with a label image that has no handler of its own.
    Canvas* canvas = MakeCanvas("Canvas");
    PointerRecorder* parent = MakeTarget("Parent", canvas->gameObject(), {0, 0}, {200, 100});
    RectTransform* label = MakeRect("Label", parent->gameObject(), {0, 0}, {100, 40});
    label->gameObject()->AddComponent<Image>();
    Tap(3, {500, 250});
    EXPECT_EQ(Take(), (Events{"Parent:Down", "Parent:Up", "Parent:Click"}));
    ASSERT_EQ(parent->events.size(), 3u);
    EXPECT_EQ(parent->events[0].pointerId, 3);
    EXPECT_EQ(parent->events[0].hitObject.get(), label->gameObject());
}

TEST_F(UiPointerRouting, ADragStaysWithThePressedElement) {
    Canvas* canvas = MakeCanvas("Canvas");
    PointerRecorder* a = MakeTarget("A", canvas->gameObject(), {-200, 0}, {100, 100});
    MakeTarget("B", canvas->gameObject(), {200, 0}, {100, 100});

    TouchAt(0, {300, 250}, TouchPhase::Began);
    TouchAt(0, {320, 260}, TouchPhase::Moved);
    TouchAt(0, {320, 260}, TouchPhase::Stationary);  // no movement, no drag
    TouchAt(0, {700, 250}, TouchPhase::Moved);       // over B now
    TouchAt(0, {700, 250}, TouchPhase::Ended);
    // Up goes to A; no click, since the finger lifted over B.
    EXPECT_EQ(Take(), (Events{"A:Down", "A:Drag", "A:Drag", "A:Up"}));
    ASSERT_EQ(a->events.size(), 4u);
    EXPECT_EQ(a->events[1].delta, glm::vec2(20, 10));
    EXPECT_EQ(a->events[2].delta, glm::vec2(380, -10));
    EXPECT_EQ(a->events[2].pressPosition, glm::vec2(300, 250));
    EXPECT_EQ(a->events[3].hitObject.get(), world->Find("Canvas/B"));

    // Leaving and coming back before lifting still clicks.
    TouchAt(1, {300, 250}, TouchPhase::Began);
    TouchAt(1, {700, 250}, TouchPhase::Moved);
    TouchAt(1, {310, 250}, TouchPhase::Moved);
    TouchAt(1, {310, 250}, TouchPhase::Ended);
    EXPECT_EQ(Take(), (Events{"A:Down", "A:Drag", "A:Drag", "A:Up", "A:Click"}));
}

TEST_F(UiPointerRouting, FingersAndTheMouseAreSeparatePointers) {
    Canvas* canvas = MakeCanvas("Canvas");
    PointerRecorder* a = MakeTarget("A", canvas->gameObject(), {-200, 0}, {100, 100});
    MakeTarget("B", canvas->gameObject(), {200, 0}, {100, 100});

    world->input.PushTouch(0, {300, 250}, TouchPhase::Began);
    world->input.PushTouch(1, {700, 250}, TouchPhase::Began);
    StepFrames(1);
    TouchAt(0, {300, 250}, TouchPhase::Ended);
    TouchAt(1, {700, 250}, TouchPhase::Canceled);  // a cancelled touch never clicks
    EXPECT_EQ(Take(), (Events{"A:Down", "B:Down", "A:Up", "A:Click", "B:Up"}));

    // A mouse press and release inside one frame is a click, with the mouse's pointer id.
    world->input.PushMouseMove({300, 250});
    world->input.PushMouseButton(0, true);
    world->input.PushMouseButton(0, false);
    StepFrames(1);
    EXPECT_EQ(Take(), (Events{"A:Down", "A:Up", "A:Click"}));
    EXPECT_EQ(a->events.back().pointerId, EventSystem::kMousePointerId);

    // A tap that begins and ends inside one frame still goes down, then up and clicks.
    world->input.PushTouch(4, {300, 250}, TouchPhase::Began);
    world->input.PushTouch(4, {300, 250}, TouchPhase::Ended);
    StepFrames(2);
    EXPECT_EQ(Take(), (Events{"A:Down", "A:Up", "A:Click"}));
}

TEST_F(UiPointerRouting, EventsAreDeliveredBeforeTheFramesUpdates) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeTarget("A", canvas->gameObject(), {0, 0}, {100, 100});
    auto* probe = Make("P")->AddComponent<testsupport::Probe>();
    probe->onHook = [](testsupport::Probe&, const char* hook) {
        if (std::string(hook) == "Update") Received().push_back("Update");
    };
    StepFrames(1);
    Take();
    TouchAt(0, {500, 250}, TouchPhase::Began);
    EXPECT_EQ(Take(), (Events{"A:Down", "Update"}));
}

TEST_F(UiPointerRouting, AFailingHandlerIsContainedAndOthersStillReceive) {
    Canvas* canvas = MakeCanvas("Canvas");
    PointerRecorder* a = MakeTarget("A", canvas->gameObject(), {0, 0}, {100, 100});
    a->gameObject()->AddComponent<ThrowingHandler>();
    a->gameObject()->AddComponent<PointerRecorder>();  // a second receiver on the same object
    Tap(0, {500, 250});
    EXPECT_EQ(Take(), (Events{"A:Down", "A:Down", "A:Up", "A:Up", "A:Click", "A:Click"}));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("handler broke"), std::string::npos);
}

TEST_F(UiPointerRouting, AReceiverDeactivatedWhilePressedGetsNothingMore) {
    Canvas* canvas = MakeCanvas("Canvas");
    PointerRecorder* a = MakeTarget("A", canvas->gameObject(), {0, 0}, {100, 100});
    TouchAt(0, {500, 250}, TouchPhase::Began);
    a->gameObject()->SetActive(false);
    TouchAt(0, {510, 250}, TouchPhase::Moved);
    a->gameObject()->SetActive(true);
    TouchAt(0, {510, 250}, TouchPhase::Ended);
    // Back in time for the up, which it gets; the hidden drag was skipped.
    EXPECT_EQ(Take(), (Events{"A:Down", "A:Up", "A:Click"}));
}
