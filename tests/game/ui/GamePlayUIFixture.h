/*
 * Builds the HUD tests' world in its constructor and leaves it ready for a chapter to be played.
 * Objects are created while activation is suspended, so every reference is filled in before a
 * component starts; activation is then resumed, two frames run and the recorders are emptied, so a
 * test sees only its own events. Tests enter a chapter through Play and find HUD elements by the
 * names given here, so renaming one breaks their lookups.
 */
#pragma once
// The core scene plus a complete gameplay HUD built in code, the screen and popup managers,
// and the ad mediation service running the simulated network on a scripted policy (every
// answer at once unless a test queues another).
#include <memory>
#include <string>

#include "engine/render/Light.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/ScriptedAdPolicy.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"
#include "support/CoreSceneFixture.h"

namespace testsupport {

class HudSceneTest : public CoreSceneTest {
protected:
    HudSceneTest() {
        using namespace engine;
        using namespace game;
        auto& service = AdMediationService::Of(*world);
        service.Configure(service.settings(), policy);
        // Taken after Configure, which may set up the mediation anew; the cast gives null if it is
        // not the simulated network.
        network = dynamic_cast<SimulatedAdNetwork*>(&service.mediation());
        Attribution::SetSink(attribution);

        // The widths are 10, 20, 30 and 40, so a check against the native size also shows which
        // picture an icon was fitted to.
        for (int i = 0; i < 4; ++i) items.push_back(MakeSprite(10 + 10 * i, 20));
        for (int i = 0; i < 3; ++i) toys.push_back(MakeSprite(40 + i, 40));
        // Each id equals its index in the HUD's toy arrays below, and the counts are left at their
        // default for the tests to set.
        for (int i = 0; i < 3; ++i) {
            auto toy = std::make_shared<SaveItemFutile>();
            toy->id = i;
            gm->dataItemFutile.push_back(toy);
        }
        // One slot for each of the three toy kinds.
        gc->itemFutiles.resize(3);

        light = Make("Light")->AddComponent<Light>();
        // From here to ResumeActivation nothing starts, so components may be added before the
        // references they need exist.
        world->SuspendActivation();
        // Created inactive, so the HUD is first activated when a test shows its screen, not during
        // the set-up.
        GameObject* root = Make("Gameplay", nullptr, false);
        hud = root->AddComponent<GamePlayUI>();
        hud->canvas = root->AddComponent<Canvas>();
        hud->light = light;
        hud->lightScreen = LightScreen::INGAME;
        for (int i = 0; i < 7; ++i) {
            hud->colors.push_back(Color(0.1f * i, 0, 0, 1));
            hud->rotationLight.push_back(glm::vec3(10.0f * i, 0, 0));
        }
        // Several elements start in the opposite state to the one activation must give them:
        // Selection and Controls hidden, PanelNotClick and UIEndGame shown. A check on them passes
        // only if the HUD really switched them.
        hud->selection = Child("Selection", false);
        hud->panelNotClick = Child("PanelNotClick", true);
        GameObject* stickObject = Child("Joystick");
        stickObject->AddComponent<Image>()->color = Color::clear();
        stick = stickObject->AddComponent<OnScreenStick>();
        GameObject* base = Child("Base", true, stickObject);
        // Relies on Child having added the rectangle.
        stick->background = base->GetComponent<RectTransform>();
        hud->floatingJoystick = stick;
        hud->UIGame = {Child("Controls", false), stickObject};
        hud->itemPickUpRight = Child("ItemPickUpRight", false);
        hud->imgItemPickupRight = Child("Icon", true, hud->itemPickUpRight.get())->AddComponent<Image>();
        hud->textItemPickupRight = Child("Count", true, hud->itemPickUpRight.get())->AddComponent<Text>();
        GameObject* key = Child("KeyPickupRight");
        hud->imgKeyPickupRight = Child("Icon", true, key)->AddComponent<Image>();
        hud->textKeyPickupRight = Child("Count", true, key)->AddComponent<Text>();
        // Icon, count text and landing point are parallel arrays indexed by toy kind. The landing
        // points lie at x = 100, 110 and 120, so toy 2 must come down at (120, -50, 0).
        for (int i = 0; i < 3; ++i) {
            GameObject* toy = Child("Toy" + std::to_string(i));
            hud->itemFutile.push_back(toy->AddComponent<Image>());
            hud->txtItemFutile.push_back(Child("Count", true, toy)->AddComponent<Text>());
            GameObject* land = Child("ToyLanding" + std::to_string(i));
            land->transform.SetLocalPosition({100.0f + 10 * i, -50, 0});
            hud->posItemFutile.push_back(&land->transform);
        }
        hud->imgItems = items;
        hud->imgItemFutile = toys;
        hud->itemFly = Child("ItemFly", false)->AddComponent<Image>();
        hud->itemPickupUI = Child("ItemPickupUI")->AddComponent<Image>();
        GameObject* flyKey = Child("FlyKey");
        // The key's target differs from the item's only in y, 200 against 150, which is enough to
        // show which of the two a flight chose.
        flyKey->transform.SetLocalPosition({300, 200, 0});
        hud->flyKey = &flyKey->transform;
        GameObject* flyItem = Child("FlyItem");
        flyItem->transform.SetLocalPosition({300, 150, 0});
        hud->flyItem = &flyItem->transform;
        GameObject* rocket = Child("Rocket", false);
        // A size no other sprite here has.
        rocket->AddComponent<Image>()->sprite = MakeSprite(33, 66);
        hud->itemRocket = rocket;
        hud->panelTextConditions = Child("Speech", false);
        // Records the panel's enable events under this label, which lets a test count how often
        // the panel was restarted.
        hud->panelTextConditions->AddComponent<Probe>()->label = "Speech";
        hud->textConditions = Child("Text", true, hud->panelTextConditions.get())->AddComponent<Text>();
        hud->adsInGame = Child("AdsInGame", false);
        hud->txtAdsInGame = Child("Text", true, hud->adsInGame.get())->AddComponent<Text>();
        hud->popupTutorials = Child("PopupTutorials", false);
        hud->popupTutorialUse = Child("PopupTutorialUse", false);
        hud->panelSpeed = Child("PanelSpeed", false);
        hud->btnRewardSpeed = Child("BtnRewardSpeed", true);
        hud->uIEndGame = Child("UIEndGame", true);
        hud->condition = Child("Condition", true);
        hud->conditionsMap3 = Child("ConditionsMap3", true);

        GameObject* screens = Make("Screens");
        ui = screens->AddComponent<UIManager>();
        // Set before activation resumes, because the screen manager already shows a screen when it
        // starts.
        ui->gamePlay = hud;
        popups = screens->AddComponent<PopupManager>();
        GameObject* pause = Make("Pause", nullptr, false);
        popups->pausePopup = pause->AddComponent<PausePopup>();
        world->ResumeActivation();
        // Managers start: the screen manager shows home, the ad manager starts the service; the
        // next frame delivers its start-up events (the banner's impression among them).
        StepFrames(2);
        // Drops the events of the start-up, so tests can compare complete lists of names.
        analytics->events.clear();
        attribution->records.clear();
    }
    // The sink is static and would otherwise carry over into the next test. The base fixture's own
    // teardown runs after this.
    ~HudSceneTest() override { engine::Attribution::SetSink(nullptr); }

    /// An element of the HUD (with its rectangle, as scene data gives every element one).
    engine::GameObject* Child(const std::string& name, bool active = true, engine::GameObject* parent = nullptr) {
        // Without a parent the element hangs on the HUD's root, so hud must be set before the
        // first such call.
        engine::GameObject* go = Make(name, parent ? parent : hud->gameObject(), active);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // Only the texture's size is filled in, no pixels. Every call makes a new sprite, so comparing
    // pointers identifies a picture.
    engine::AssetRef<engine::Sprite> MakeSprite(int width, int height) {
        auto texture = std::make_shared<engine::Texture>();
        texture->width = width;
        texture->height = height;
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->texture = texture;
        return sprite;
    }
    /// What every caller of a chapter does: the screen first, the game controller second.
    void Play(int chapter) {
        // The order matters to the results: the HUD's activation reads the item counts and the
        // level number before PlayChapter resets them, so it sees what the previous chapter left.
        ui->ShowUI(game::MenuUI::GamePlay);
        gc->PlayChapter(chapter);
    }
    // These plain pointers refer to components owned by the world and are valid only as long as
    // their objects live.
    engine::Light* light = nullptr;
    game::GamePlayUI* hud = nullptr;
    game::UIManager* ui = nullptr;
    game::PopupManager* popups = nullptr;
    engine::OnScreenStick* stick = nullptr;
    std::vector<engine::AssetRef<engine::Sprite>> items;
    std::vector<engine::AssetRef<engine::Sprite>> toys;
    // Shared with the mediation service, so a test can queue the outcome of the next advertisement
    // after set-up.
    std::shared_ptr<engine::ScriptedAdPolicy> policy = std::make_shared<engine::ScriptedAdPolicy>();
    engine::SimulatedAdNetwork* network = nullptr;
    std::shared_ptr<engine::RecordingAttribution> attribution = std::make_shared<engine::RecordingAttribution>();
};

}  // namespace testsupport
