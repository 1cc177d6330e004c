// The player's HUD pieces and monster shake written as scene data load by their code names.
#include "engine/data/ContentLibrary.h"
#include "game/player/CameraShake.h"
#include "game/player/FixedTouchField.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/MobileDisableAutoSwitchControls.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;

// Builds a small HUD from JSON text, instantiates it and reads the fields back from the live
// components, which shows that type names, field names and object references all reach the code.
TEST(PlayerSceneDataTest, TheStickThePadTheShakeAndTheInputSchemeLoad) {
    World world;
    // References start at the root object's name. The stick names Base and Knob ahead of their own
    // entries, so a reference may point to an object that comes later in the text.
    const char* json = R"({"objects": [{
      "name": "Hud",
      "components": [{"type": "MobileDisableAutoSwitchControls"}],
      "children": [
        {"name": "Stick", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
          {"type": "FloatingJoystick", "background": "@Hud/Stick/Base", "handle": "@Hud/Stick/Base/Knob",
           "deadZone": 0.1}],
         "children": [{"name": "Base", "components": [{"type": "RectTransform"}],
                       "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]},
        {"name": "LookPad", "components": [{"type": "RectTransform"}, {"type": "FixedTouchField", "PointerId": 2}]},
        {"name": "Monster", "components": [{"type": "CameraShake", "shake": "@Hud/LookPad", "timeShake": 2,
                                             "vibration": 12}]}
      ]}]})";
    ContentErrors errors;
    auto tmpl = world.Service<ContentLibrary>().LoadTemplateFromBytes(json, "Hud", "templates/Hud.json", errors);
    // The template is dereferenced next, so a failed load has to stop the test here with its
    // messages.
    ASSERT_TRUE(tmpl) << errors.ToString();
    GameObject* hud = world.Instantiate(*tmpl);
    auto* stick = hud->GetComponentInChildren<FloatingJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->background->gameObject()->name, "Base");
    EXPECT_FLOAT_EQ(stick->deadZone, 0.1f);
    EXPECT_EQ(hud->GetComponentInChildren<FixedTouchField>()->PointerId, 2);
    auto* shake = hud->GetComponentInChildren<CameraShake>();
    // The target is a sibling, so a reference that fell back to the component's own object would
    // read Monster.
    EXPECT_EQ(shake->shake->gameObject()->name, "LookPad");
    EXPECT_FLOAT_EQ(shake->vibration, 12.0f);
    EXPECT_NE(hud->GetComponent<MobileDisableAutoSwitchControls>(), nullptr);
}
