// A HUD written as scene data: every interface field loads by its code name and works.
#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Builds a whole interface from JSON text, then checks that the live objects hold the written
// values and answer input. The text goes into an in-memory source, the content library turns it
// into a template, and the world instantiates that. Button and slider events reach their handlers
// through method names registered below, and the handlers append to the shared Received() list,
// which the test empties with Take() after each step. The stick is read directly instead, through
// its axis value.
class UiDataTarget : public Component {
    SH_COMPONENT(UiDataTarget)
public:
    void Pause() { Received().push_back("Pause"); }
    void Sensitivity(float v) { Received().push_back("Sensitivity " + std::to_string(v)); }
};

}  // namespace

// Listeners in the data name their method as a string, so these names must match the "method"
// entries of kHud exactly.
SH_REGISTER_COMPONENT(UiDataTarget, .Method("Pause", &UiDataTarget::Pause)
                                        .Method("Sensitivity", &UiDataTarget::Sensitivity));

namespace {

// References start with @ and walk object names down from the root, as in @Hud/Stick/Base/Knob; a
// colon then picks a component, as in @Hud:UiDataTarget. Renaming an object here means changing
// each path that runs through it.
const char* kHud = R"({"objects": [{
  "name": "Hud",
  "components": [
    {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "sortOrder": 2, "scaleMode": "ScaleWithScreenSize",
     "referenceResolution": [500, 250], "matchWidthOrHeight": 0},
    {"type": "UiDataTarget"}],
  "children": [
    {"name": "Pause", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "anchoredPosition": [-10, -10], "sizeDelta": [40, 40]},
      {"type": "Image", "color": [1, 1, 1, 0.5], "imageType": "Filled", "fillMethod": "Radial180", "fillOrigin": 2,
       "fillAmount": 0.5, "fillClockwise": false},
      {"type": "Button", "onClick": [{"target": "@Hud:UiDataTarget", "method": "Pause"}]}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "II", "fontSize": 20, "alignment": "MiddleCenter"}]}]},
    {"name": "Slider", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 20]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 2, "value": 5, "wholeNumbers": false,
       "direction": "LeftToRight", "handleRect": "@Hud/Slider/Handle",
       "onValueChanged": [{"target": "@Hud:UiDataTarget", "method": "Sensitivity", "arg": 0}]}],
     "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [10, 20]}]}]},
    {"name": "Stick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "raycastTarget": true},
      {"type": "OnScreenStick", "background": "@Hud/Stick/Base", "handle": "@Hud/Stick/Base/Knob",
       "handleRange": 1, "deadZone": 0.1, "floating": true}],
     "children": [{"name": "Base", "components": [{"type": "RectTransform", "sizeDelta": [50, 50]}, {"type": "Image"}],
                   "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [20, 20]}]}]}]}
  ]}]})";

class UiSceneData : public UiTest {};

}  // namespace

TEST_F(UiSceneData, AHudLoadsFromDataAndResponds) {
    auto source = std::make_shared<MemorySource>();
    source->Put("templates/Hud.json", kHud);
    ContentLibrary& content = world->Service<ContentLibrary>();
    content.SetSource(source);
    ContentErrors errors;
    // "Hud" resolves to templates/Hud.json, the path the text was stored under.
    auto tmpl = content.GetTemplate("Hud", errors);
    ASSERT_TRUE(tmpl) << errors.ToString();
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    GameObject* hud = world->Instantiate(*tmpl);

    auto* canvas = hud->GetComponent<Canvas>();
    EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
    // Match 0 scales by width: 1000 / 500 = 2 pixels per canvas unit. The touch positions below
    // depend on this factor.
    EXPECT_FLOAT_EQ(canvas->EffectiveScaleFactor(), 2.0f);
    auto* image = hud->FindChild("Pause")->GetComponent<Image>();
    EXPECT_EQ(image->imageType, Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Radial180);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    EXPECT_EQ(hud->FindChild("Pause/Label")->GetComponent<Text>()->text(), "II");
    EXPECT_EQ(hud->FindChild("Pause/Label")->GetComponent<Text>()->alignment, Text::Alignment::MiddleCenter);
    auto* slider = hud->FindChild("Slider")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);  // loaded as 5, held within its range

    // The pause button sits 20 pixels in from the upper-right corner, 80 pixels across.
    Tap(0, {1000 - 20 - 40, 500 - 20 - 40});
    // The exact list also shows that pulling the slider's 5 down to 2 while loading called no
    // Sensitivity.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Pause"}));
    slider->SetValue(0.5f);
    // The handler receives the slider's new value, not the 0 written as "arg"; std::to_string
    // prints six decimals.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Sensitivity 0.500000"}));

    auto* stick = hud->FindChild("Stick")->GetComponent<OnScreenStick>();
    // The stick's rectangle spans the left half of the screen, x from 0 to 500, so this touch
    // lands in it. A floating stick measures from the first touch, not from its resting centre.
    TouchAt(1, {200, 200}, TouchPhase::Began);
    // Base is 50 units wide, so 100 pixels; with a handleRange of 1 the reach is half of that.
    // Going from y 200 down to 150 uses all of it and gives -1.
    TouchAt(1, {200, 150}, TouchPhase::Moved);  // full reach is 50 pixels
    EXPECT_NEAR(stick->Vertical(), -1.0f, 1e-4f);
    // The path in the data must have resolved to this instance's own child.
    EXPECT_EQ(stick->background.get(), hud->FindChild("Stick/Base")->GetComponent<RectTransform>());
}
