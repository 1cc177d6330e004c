// The movement stick: deflection, the floating base, writing the input, and a game's
// overrides of its pointer hooks.
#include <cmath>

#include "engine/ui/OnScreenStick.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;
using Events = std::vector<std::string>;

namespace {

// What a game adds to the stick: work before and after the base hooks.
class GameStick : public OnScreenStick {
    SH_COMPONENT(GameStick)
public:
    // Read once, in Start, so it has to be set before the first frame to have an effect.
    bool hideBaseAtStart = true;
    // Hides the base after the inherited Start has run, so nothing done there can bring it back
    // into view.
    void Start() override {
        OnScreenStick::Start();
        if (hideBaseAtStart) ShowBackground(false);
        Received().push_back("Start");
    }
    void OnPointerDown(const PointerEventData& e) override {
        Received().push_back("before down");
        OnScreenStick::OnPointerDown(e);
        // Reads the flag after the inherited hook, so the entry ends in 1 only if that hook has
        // already shown the base.
        Received().push_back("after down " + std::to_string(background->gameObject()->activeSelf()));
    }
    void OnPointerUp(const PointerEventData& e) override {
        OnScreenStick::OnPointerUp(e);
        Received().push_back("after up");
    }
};

class UiOnScreenStick : public UiTest {
protected:
    // Stick may be any component derived from OnScreenStick; the default serves tests that need no
    // overrides.
    template <class Stick = OnScreenStick>
    Stick* MakeStick() {
        // Canvas scale 2: the left half of the screen takes the finger; the base is 100 units
        // (200 pixels) across, so full deflection is 100 pixels from its centre.
        Canvas* canvas = MakeCanvas("Canvas");
        canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
        // 1000 / 500 and 500 / 250 both give 2, so the scale is the same whether width or height
        // is matched.
        canvas->referenceResolution = {500, 250};
        RectTransform* area = MakeRect("Stick", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});
        // Pointers only hit elements with an active image, so the area needs one; the clear colour
        // keeps it invisible while it still catches the finger.
        area->gameObject()->AddComponent<Image>()->color = Color::clear();
        RectTransform* base = MakeRect("Base", area->gameObject(), {0, 0}, {100, 100});
        RectTransform* knob = MakeRect("Knob", base->gameObject(), {0, 0}, {40, 40});
        // Holds back activation so that background and handle are already set when the stick's own
        // hooks first run.
        world->SuspendActivation();
        Stick* stick = area->gameObject()->AddComponent<Stick>();
        stick->background = Ref<RectTransform>(base);
        stick->handle = Ref<RectTransform>(knob);
        world->ResumeActivation();
        StepFrames(1);  // Start
        return stick;
    }
};

}  // namespace

TEST_F(UiOnScreenStick, DeflectionFollowsTheFingerFromWhereItLanded) {
    struct Case {
        const char* what;
        // Both are fractions of the base's 100-pixel radius. Past the dead zone the rest is
        // stretched back to 0..1: 60 pixels with a zone of 0.2 give (0.6 - 0.2) / (1 - 0.2) = 0.5,
        // while (15, -10) is about 18 pixels long and stays at zero. A handleRange of 2 needs 200
        // pixels for full deflection, so 100 give 0.5.
        float deadZone, handleRange;
        glm::vec2 offset;     // from where the finger landed, screen pixels
        glm::vec2 expected;
    } cases[] = {
        {"centre", 0, 1, {0, 0}, {0, 0}},
        {"half right", 0, 1, {50, 0}, {0.5f, 0}},
        {"edge up", 0, 1, {0, 100}, {0, 1}},
        {"beyond range", 0, 1, {-300, 0}, {-1, 0}},
        {"diagonal beyond", 0, 1, {100, 100}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
        {"inside dead zone", 0.2f, 1, {15, -10}, {0, 0}},
        {"rescaled past dead zone", 0.2f, 1, {0, -60}, {0, -0.5f}},
        {"wider range", 0, 2, {100, 0}, {0.5f, 0}},
    };
    auto* stick = MakeStick();
    const glm::vec2 landing{200, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stick->deadZone = c.deadZone;
        stick->handleRange = c.handleRange;
        TouchAt(0, landing, TouchPhase::Began);
        // The base centres itself on the landing point, so a press alone is no deflection,
        // wherever in the area it lands.
        EXPECT_EQ(stick->input(), glm::vec2(0, 0));
        TouchAt(0, landing + c.offset, TouchPhase::Moved);
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f);
        EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f);
        // Lifting resets the input, which lets one stick serve every case without carrying a
        // deflection over.
        TouchAt(0, landing + c.offset, TouchPhase::Ended);
        EXPECT_EQ(stick->input(), glm::vec2(0, 0));
    }
}

TEST_F(UiOnScreenStick, TheBaseJumpsToTheFingerAndTheKnobFollowsWithinReach) {
    auto* stick = MakeStick();
    RectTransform* base = stick->background.get();
    RectTransform* knob = stick->handle.get();
    // Starts hidden so that the next check proves the press itself shows the base.
    base->gameObject()->SetActive(false);

    TouchAt(0, {150, 300}, TouchPhase::Began);
    EXPECT_TRUE(base->gameObject()->activeSelf());
    EXPECT_NEAR(base->screenRect().centre().x, 150, 1e-3f);
    EXPECT_NEAR(base->screenRect().centre().y, 300, 1e-3f);
    TouchAt(0, {150 + 40, 300}, TouchPhase::Moved);
    EXPECT_NEAR(knob->screenRect().centre().x, 190, 1e-3f);
    // x = 550 lies past the area's right edge at 500. The knob stops 100 pixels from the base's
    // centre, at 150 + 100 = 250.
    TouchAt(0, {150 + 400, 300}, TouchPhase::Moved);  // off the area: the drag stays with the stick
    EXPECT_NEAR(knob->screenRect().centre().x, 250, 1e-3f);  // stopped at full reach
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1);

    TouchAt(0, {550, 300}, TouchPhase::Ended);
    EXPECT_FALSE(base->gameObject()->activeSelf());
    // The knob is back at the centre of its base, ready for the next press.
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(0, 0));

    // A touch outside the stick's area does nothing.
    Tap(0, {800, 250});
    EXPECT_FALSE(base->gameObject()->activeSelf());
    EXPECT_FALSE(stick->held());
}

TEST_F(UiOnScreenStick, CodeCanWriteTheInputAndOneFingerDrivesIt) {
    auto* stick = MakeStick();
    // Written input is limited to length 1 with its direction kept: (3, 4) has length 5 and
    // becomes (0.6, 0.8).
    stick->SetInput({3, 4});
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.8f, 1e-5f);
    // Zero has no direction to normalise and must come back as exact zero, not NaN.
    stick->SetInput({0, 0});
    EXPECT_EQ(stick->input(), glm::vec2(0, 0));

    TouchAt(0, {200, 200}, TouchPhase::Began);
    TouchAt(1, {300, 300}, TouchPhase::Began);   // a second finger on the area is ignored...
    TouchAt(1, {400, 300}, TouchPhase::Moved);
    EXPECT_EQ(stick->input(), glm::vec2(0, 0));
    TouchAt(0, {250, 200}, TouchPhase::Moved);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    TouchAt(0, {250, 200}, TouchPhase::Ended);
    TouchAt(1, {300, 300}, TouchPhase::Moved);   // ...even once the first has lifted
    EXPECT_EQ(stick->input(), glm::vec2(0, 0));
    EXPECT_FALSE(stick->held());
    // Lifts the ignored finger too, so that the next part starts with no touch down.
    TouchAt(1, {300, 300}, TouchPhase::Ended);

    TouchAt(0, {200, 200}, TouchPhase::Began);
    TouchAt(0, {250, 200}, TouchPhase::Moved);
    EXPECT_EQ(stick->heldPointerId(), 0);

    // Hiding the stick mid-drag lets go of it.
    stick->gameObject()->SetActive(false);
    // No frame is stepped after hiding, so the stick must read as released as soon as SetActive
    // returns.
    EXPECT_EQ(stick->input(), glm::vec2(0, 0));
    EXPECT_FALSE(stick->held());
}

TEST_F(UiOnScreenStick, ASubclassAddsWorkAroundTheBaseHooks) {
    auto* stick = MakeStick<GameStick>();
    // Take also empties the log, so the later comparison sees only what the touch produced.
    EXPECT_EQ(Take(), (Events{"Start"}));
    EXPECT_FALSE(stick->background->gameObject()->activeSelf());

    TouchAt(0, {200, 200}, TouchPhase::Began);
    TouchAt(0, {200, 250}, TouchPhase::Moved);
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4f);
    TouchAt(0, {200, 250}, TouchPhase::Ended);
    // The move adds no entry because GameStick leaves dragging to the base class.
    EXPECT_EQ(Take(), (Events{"before down", "after down 1", "after up"}));
    EXPECT_EQ(stick->input(), glm::vec2(0, 0));
}
