// Sliders: the value's range, whole numbers, who is told of a change, and dragging.
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;
using Events = std::vector<std::string>;

namespace {

// Checks how a slider limits its value, whom it tells about a change, and how a finger on its
// track sets it. Each test starts from the slider built in SetUp and drives it by SetValue or by
// touches. A change runs the bindings in onValueChanged, which find this component's methods by
// name, and then the valueChanged listeners. All of them write to the shared Received log, which
// Take reads and empties, so one comparison covers both calls and order.
class UiSliderTarget : public Component {
    SH_COMPONENT(UiSliderTarget)
public:
    // std::to_string prints six decimals, hence expected entries such as "Set 1.500000".
    void Set(float v) { Received().push_back("Set " + std::to_string(v)); }
    void Ping() { Received().push_back("Ping"); }
};

}  // namespace

// Makes the methods reachable by the strings used in the bindings; a rename here must be matched
// there.
SH_REGISTER_COMPONENT(UiSliderTarget, .Method("Set", &UiSliderTarget::Set).Method("Ping", &UiSliderTarget::Ping));

namespace {

class UiSlider : public UiTest {
protected:
    void SetUp() override {
        Canvas* canvas = MakeCanvas("Canvas");
        // A 400-unit track (screen x 300..700) with a fill and a handle inside it.
        RectTransform* rt = MakeRect("Sensitivity", canvas->gameObject(), {0, 0}, {400, 40});
        rt->gameObject()->AddComponent<Image>();
        // Anchored to the whole track with no extra size, so its edges follow its anchors exactly.
        RectTransform* fill = MakeRect("Fill", rt->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
        RectTransform* handle = MakeRect("Handle", rt->gameObject(), {0, 0}, {20, 40});
        slider = rt->gameObject()->AddComponent<Slider>();
        slider->fillRect = Ref<RectTransform>(fill);
        slider->handleRect = Ref<RectTransform>(handle);
        target = Make("Target")->AddComponent<UiSliderTarget>();
    }
    Slider* slider = nullptr;
    UiSliderTarget* target = nullptr;
};

}  // namespace

TEST_F(UiSlider, ValuesStayInRangeAndWholeWhenAsked) {
    struct Case {
        float min, max;
        bool whole;
        // Rounding must not escape the range: 12.7 becomes 13 and is then held to 10. Between 0.2
        // and 0.8 there is no whole number, so 0.5 is kept as it is.
        float set, expected;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1.0f},  {0, 1, false, -3, 0},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.5f, 4},     {0, 10, true, 12.7f, 10},
        {2, 5, true, -1, 2},         {0.2f, 0.8f, true, 0.5f, 0.5f},  // no whole number in range
        {4, 4, false, 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.set));
        // The range fields are plain assignments; the SetValue that follows is what applies them
        // to the new value.
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
    }
    // NaN is refused with one logged error, and the 4 left by the last case stays.
    slider->SetValue(NAN);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_EQ(log.errors.size(), 1u);
    slider->minValue = 3;
    slider->maxValue = 1;
    EXPECT_NE(slider->CheckFields(), "");
}

TEST_F(UiSlider, AChangeCallsBindingsWithTheValueThenListeners) {
    slider->maxValue = 2;
    slider->onValueChanged.push_back({Ref<Component>(target), "Set", {}});               // takes the value
    slider->onValueChanged.push_back({Ref<Component>(target), "Set", BindingArg(9.0f)});  // replaced too
    // Ping takes no parameter, so the value is simply not passed to it.
    slider->onValueChanged.push_back({Ref<Component>(target), "Ping", {}});
    slider->valueChanged.AddListener([](float v) { Received().push_back("listener " + std::to_string(v)); });

    slider->SetValue(1.5f);
    EXPECT_EQ(Take(), (Events{"Set 1.500000", "Set 1.500000", "Ping", "listener 1.500000"}));
    slider->SetValue(1.5f);  // unchanged
    slider->SetValue(7);     // clamped to 2...
    slider->SetValue(3);     // ...and 2 again: unchanged
    EXPECT_EQ(Take(), (Events{"Set 2.000000", "Set 2.000000", "Ping", "listener 2.000000"}));
    // Stores the value without running bindings or listeners.
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

TEST_F(UiSlider, PressingAndDraggingAlongTheTrackSetsTheValue) {
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    TouchAt(0, {400, 250}, TouchPhase::Began);  // a quarter along
    EXPECT_FLOAT_EQ(slider->value(), 3);         // 2.5 rounds away from zero
    // Only x counts: (640 - 300) / 400 = 0.85 of the range is 8.5, which rounds to 9. The next
    // move is beyond the track's end at 700 and is held to 10.
    TouchAt(0, {640, 500}, TouchPhase::Moved);  // off the track: still dragging it
    EXPECT_FLOAT_EQ(slider->value(), 9);
    TouchAt(0, {950, 250}, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    TouchAt(0, {950, 250}, TouchPhase::Ended);

    // The fill reaches the value and the handle sits on it.
    slider->SetValue(5);
    RectTransform* fill = slider->fillRect.get();
    // Half of the 400-pixel track from its left end at 300 is x = 500.
    EXPECT_NEAR(fill->screenRect().max.x, 500, 1e-3f);
    EXPECT_NEAR(slider->handleRect->screenRect().centre().x, 500, 1e-3f);

    slider->direction = Slider::Direction::RightToLeft;
    slider->SetValue(2);
    // The fill now grows from the right end: 2 of 10 is 80 pixels, so it starts at 700 - 80 = 620.
    EXPECT_NEAR(fill->screenRect().min.x, 620, 1e-3f);
    EXPECT_NEAR(fill->screenRect().max.x, 700, 1e-3f);

    slider->interactable = false;
    // In this direction the left end stands for 10, so an accepted tap would show as a change from
    // 2.
    Tap(0, {300, 250});
    EXPECT_FLOAT_EQ(slider->value(), 2);
}
