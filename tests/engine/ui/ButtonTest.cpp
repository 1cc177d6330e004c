// Buttons: when a tap clicks, and what a click calls.
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;
using Events = std::vector<std::string>;

namespace {

// Records each call made through a binding, with its argument, so a test can compare what ran and
// in which order.
class UiButtonTarget : public Component {
    SH_COMPONENT(UiButtonTarget)
public:
    void Hit() { Received().push_back("Hit"); }
    void Add(int n) { Received().push_back("Add " + std::to_string(n)); }
};

}  // namespace

// Bindings find methods by these registered names; a name that is not registered can be bound but
// is reported when clicked.
SH_REGISTER_COMPONENT(UiButtonTarget, .Method("Hit", &UiButtonTarget::Hit).Method("Add", &UiButtonTarget::Add));

namespace {

// Builds one button with two method bindings and one code listener. A click runs the bindings
// first, in list order, then the listeners, so it yields "Hit", "Add 7", "listener".
class UiButton : public UiTest {
protected:
    void SetUp() override {
        Canvas* canvas = MakeCanvas("Canvas");
        RectTransform* rt = MakeRect("Play", canvas->gameObject(), {0, 0}, {200, 100});
        rt->gameObject()->AddComponent<Image>();
        button = rt->gameObject()->AddComponent<Button>();
        target = Make("Target")->AddComponent<UiButtonTarget>();
        button->onClick.push_back({Ref<Component>(target), "Hit", {}});
        button->onClick.push_back({Ref<Component>(target), "Add", BindingArg(7)});
        button->clicked.AddListener([] { Received().push_back("listener"); });
    }
    Button* button = nullptr;
    UiButtonTarget* target = nullptr;
    const glm::vec2 inside{500, 250}, outside{900, 450};
};

}  // namespace

TEST_F(UiButton, ClicksOnlyWhenTheFingerGoesDownAndUpOnIt) {
    struct Case {
        const char* what;
        glm::vec2 down, up;
        bool clicks;
    } cases[] = {
        {"down and up inside", inside, inside, true},
        {"down inside, up outside", inside, outside, false},
        {"down outside, up inside", outside, inside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchAt(0, c.down, TouchPhase::Began);
        // The finger slides to the lifting point before it goes up, so the last two rows really
        // leave or enter the button.
        TouchAt(0, c.up, TouchPhase::Moved);
        TouchAt(0, c.up, TouchPhase::Ended);
        Events expected = c.clicks ? Events{"Hit", "Add 7", "listener"} : Events{};
        EXPECT_EQ(Take(), expected);
    }
}

TEST_F(UiButton, ALockedButtonDoesNotClickButStillStopsTaps) {
    // Larger than the button and placed first among its siblings, it lies behind the button, where
    // a tap passing through would land.
    RectTransform* below = MakeRect("Below", world->Find("Canvas"), {0, 0}, {400, 400});
    below->gameObject()->AddComponent<Image>();
    below->gameObject()->AddComponent<PointerRecorder>();
    below->transform()->SetAsFirstSibling();

    struct Case {
        const char* what;
        // Called with true to lock and false to undo, so each row hands a working button to the
        // next.
        std::function<void(bool)> lock;
    } cases[] = {
        {"not interactable", [&](bool on) { button->interactable = !on; }},
        {"press component switched off", [&](bool on) { button->SetEnabled(!on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.lock(true);
        EXPECT_EQ(button->state(), Button::State::Disabled);
        Tap(0, inside);
        button->Press();  // code cannot click it either
        EXPECT_EQ(Take(), Events{});
        c.lock(false);
        Tap(0, inside);
        EXPECT_EQ(Take(), (Events{"Hit", "Add 7", "listener"}));
    }

    // Locked when the finger went down, unlocked before it lifted: that tap does not click.
    button->interactable = false;
    TouchAt(0, inside, TouchPhase::Began);
    button->interactable = true;
    // The button can be used again by now, but a click needs the press to have begun on an
    // unlocked button.
    TouchAt(0, inside, TouchPhase::Ended);
    EXPECT_EQ(Take(), Events{});
}

TEST_F(UiButton, PressedStateFollowsTheFinger) {
    TouchAt(0, inside, TouchPhase::Began);
    EXPECT_EQ(button->state(), Button::State::Pressed);
    TouchAt(0, outside, TouchPhase::Moved);
    TouchAt(0, outside, TouchPhase::Ended);
    EXPECT_EQ(button->state(), Button::State::Normal);
}

TEST_F(UiButton, ABrokenBindingIsReportedAndTheRestStillRun) {
    // Placed in front, so the other bindings and the listeners run only if the failure does not
    // stop the click.
    button->onClick.insert(button->onClick.begin(), MethodBinding{Ref<Component>(target), "NoSuchMethod", {}});
    int id = button->clicked.AddListener([] { Received().push_back("second listener"); });
    // Removes a listener while the click is still calling them. The second listener comes earlier
    // in the list, so it still runs this once. On later clicks the same removal meets an id that
    // is already gone, which must do no harm.
    button->clicked.AddListener([&] { button->clicked.RemoveListener(id); });  // gone from the next click on
    Tap(0, inside);
    EXPECT_EQ(Take(), (Events{"Hit", "Add 7", "listener", "second listener"}));
    // One failed binding gives one error, and it names the missing method.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("NoSuchMethod"), std::string::npos);
    Tap(0, inside);
    EXPECT_EQ(Take(), (Events{"Hit", "Add 7", "listener"}));

    // A destroyed target is absent, not a crash.
    world->Destroy(target->gameObject());
    StepFrames(1);
    Tap(0, inside);
    // The bindings share the destroyed target and are skipped, while the code listener does not
    // depend on it.
    EXPECT_EQ(Take(), (Events{"listener"}));
}
