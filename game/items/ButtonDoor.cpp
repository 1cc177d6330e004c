/*
 * Colours key doors from a table and drives buttons that change the look or state of other
 * objects. Start picks up the materials, which matters beyond the button itself:
 * SetActiveButton1Map2 recolours the next chain button through the `material` that button took in
 * its own Start. MoveObj instead reaches its neighbours through their changeColorElevator
 * renderers. Analytics values are mapped to stored flags, so each event is logged once per
 * installation.
 */
#include "game/items/ButtonDoor.h"

#include "engine/base/EngineError.h"
#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/Caption.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/core/ProgressRules.h"

namespace game {

namespace {

// Sets another button's indicator with this button's texture: the group shares one look.
void Indicate(ButtonDoor* other, const engine::AssetRef<engine::Texture>& texture, const engine::Color& emission) {
    // The indicator is material slot 1 of the other button's changeColorElevator renderer. A
    // missing button, renderer, second slot or material leaves that neighbour as it was, and the
    // rest of the group is still handled.
    engine::MeshRenderer* renderer = other ? other->changeColorElevator.get() : nullptr;
    if (!renderer || renderer->materialCount() < 2) return;
    engine::AssetRef<engine::Material> light = renderer->GetMaterial(1);
    if (!light) return;
    light->SetTexture(texture);
    light->SetColor(engine::Material::kEmissionColor, emission);
}

}  // namespace

void ButtonDoor::Reflect(engine::Reflector& r) {
    Items::Reflect(r);
    r("colorButtonDoorKey", colorButtonDoorKey)("materialButtonDoorKey", materialButtonDoorKey)(
        "changeColorObjs", changeColorObjs)("changColorObj", changColorObj)("doorKey", doorKey)(
        "buttonMap2", buttonMap2)("elevator", elevator)("notCard", notCard);
}

void ButtonDoor::Start() {
    auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (doorKey && renderer && renderer->materialCount() > 0) {
        materialButtonDoorKey = renderer->GetMaterial(0);
        // The lookup by id comes before the material check, so a key door needs a valid table
        // entry even if slot 0 holds no material. The content check below tests the same range.
        const engine::Color c = engine::At(colorButtonDoorKey, id, "colorButtonDoorKey");
        if (materialButtonDoorKey) {
            materialButtonDoorKey->SetColor(c);
            materialButtonDoorKey->SetColor(engine::Material::kEmissionColor, c);
        }
    }
    // Slot 0 stays the body and slot 1 becomes `material`, which the previous button in the chain
    // turns red when it arms this one. FlickerButton is called after this so that the material is
    // already in place.
    if (buttonMap2 && renderer && renderer->materialCount() > 1) material = renderer->GetMaterial(1);
    FlickerButton();
}

// One link of the chain: the button's own collider goes off so it cannot be pressed twice, and the
// next button's collider goes on. SavePosItem disarms chain buttons only on their first
// activation, so the arming given here outlasts a revive.
void ButtonDoor::SetActiveButton1Map2() {
    PlayNamedSound(PreConsts::AUDIO_OPENDOORNOTKEY, Caption::LightButton);
    if (engine::BoxCollider* box = boxCollider.get()) box->SetEnabled(false);
    for (const auto& ref : setActiveCondition)
        if (engine::GameObject* go = ref.get()) go->SetActive(true);
    if (engine::GameObject* next = setAciveObj.get()) {
        if (auto* box = next->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
        if (Items* item = next->GetComponent<Items>())
            if (item->material) {
                // The next button is shown with its own red texture, unlike Indicate, which paints
                // neighbours with the texture of the button that was pressed.
                item->material->SetTexture(item->textureRed);
                item->material->SetColor(engine::Material::kEmissionColor, engine::Color(1, 0, 0, 1));
            }
    }
    IndicatorGreen();
    if (elevator) PlayNamedSound(PreConsts::AUDIO_MOVEELEVATOR);
}

void ButtonDoor::MoveObj() {
    Items::MoveObj();
    // Green is applied before red, so a button listed both as changColorObj and in changeColorObjs
    // ends up red.
    if (ButtonDoor* green = changColorObj.get()) Indicate(green, textureGreen, engine::Color(0, 1, 0, 1));
    for (const auto& ref : changeColorObjs)
        if (ButtonDoor* red = ref.get()) Indicate(red, textureRed, engine::Color(1, 0, 0, 1));
}

// Returns a pointer to the static flag rather than a copy, and nullptr for values without an event
// here, which callers must test before use.
const PrefKey<int>* ButtonDoor::DoorEventFlag(CheckAnalytics value) {
    switch (value) {
    case CheckAnalytics::CLICKDOORCARD1MAP1: return &Prefs::FB_CLICK_DOOR_CARD1_MAP1;
    case CheckAnalytics::CLICKDOORCARD2MAP1: return &Prefs::FB_CLICK_DOOR_CARD2_MAP1;
    case CheckAnalytics::CLICKDOORCARD3MAP1: return &Prefs::FB_CLICK_DOOR_CARD3_MAP1;
    case CheckAnalytics::CLICKCOLORCARD1MAP1: return &Prefs::FB_CLICK_COLOR_CARD1_MAP1;
    case CheckAnalytics::CLICKDOORBUTTON1MAP1: return &Prefs::FB_CLICK_DOOR_BUTTON1_MAP1;
    case CheckAnalytics::CLICKARROW1MAP1: return &Prefs::FB_CLICK_ARROW1_MAP1;
    case CheckAnalytics::CLICKARROW2MAP1: return &Prefs::FB_CLICK_ARROW2_MAP1;
    case CheckAnalytics::CLICKARROW3MAP1: return &Prefs::FB_CLICK_ARROW3_MAP1;
    case CheckAnalytics::CLICKDOORCARD1MAP2: return &Prefs::FB_CLICK_DOOR_CARD1_MAP2;
    case CheckAnalytics::CLICKDOORCARD2MAP2: return &Prefs::FB_CLICK_DOOR_CARD2_MAP2;
    case CheckAnalytics::CLICKBUTTONOPENLIGHT1MAP2: return &Prefs::FB_CLICK_BUTTON_OPEN_LIGHT1_MAP2;
    case CheckAnalytics::CLICKBUTTONOPENLIGHT2MAP2: return &Prefs::FB_CLICK_BUTTON_OPEN_LIGHT2_MAP2;
    case CheckAnalytics::CLICKBUTTONOPENLIGHT3MAP2: return &Prefs::FB_CLICK_BUTTON_OPEN_LIGHT3_MAP2;
    default: return nullptr;
    }
}

void ButtonDoor::CheckAnalyticsMoveAnim() {
    if (const PrefKey<int>* flag = DoorEventFlag(checkAnalytics)) LogOnceEvent(*flag);
}

// A key door's colour comes from its table entry id.
SH_REGISTER_CONTENT_CHECK("key door colours", [](engine::ContentCheckContext& ctx) {
    // Valid ids run from 0 to the table size minus one: with four colours, 3 passes while 4 and -1
    // are reported. Buttons without doorKey are skipped, as Start reads the table only for key
    // doors.
    for (ButtonDoor* door : ctx.root()->GetComponentsInChildren<ButtonDoor>(true))
        if (door->doorKey && (door->id < 0 || door->id >= static_cast<int>(door->colorButtonDoorKey.size())))
            ctx.Report(*door, "doorKey needs colorButtonDoorKey[" + std::to_string(door->id) + "]");
});

}  // namespace game

SH_REGISTER_COMPONENT(game::ButtonDoor, .Method("SetActiveButton1Map2", &game::ButtonDoor::SetActiveButton1Map2)
                                            .Method("MoveObj", &game::ButtonDoor::MoveObj)
                                            .Method("CheckAnalyticsMoveAnim", &game::ButtonDoor::CheckAnalyticsMoveAnim));
