#include "app/common/bot/GameView.h"

#include "engine/nav/NavigationService.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/Text.h"
#include "game/core/GameLinks.h"
#include "game/items/SelectionManager.h"
#include "game/player/FixedTouchField.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamControl.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/HomeUI.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/LoseUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/TutorialsUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinFullChapterUI.h"
#include "game/ui/WinUI.h"

namespace app::bot {
namespace {

bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

// The first button under `root` whose click calls a method of that name.
engine::GameObject* ButtonCalling(engine::GameObject* root, std::string_view method) {
    if (!root) return nullptr;
    if (auto* b = root->GetComponent<engine::Button>())
        for (const engine::MethodBinding& m : b->onClick)
            if (m.method == method) return root;
    for (engine::GameObject* child : root->children())
        if (engine::GameObject* found = ButtonCalling(child, method)) return found;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& GameView::ScreenNames() {
    static const std::vector<std::string> names = {"Loading", "HomeUI",      "GamePlay", "LoseUI",   "WinUI",
                                                   "WinFullChapterUI", "TutorialsUI", "Pause", "Settings",
                                                   "ItemRewards"};
    return names;
}

game::PlayerMovement* GameView::player() const {
    if (game::PlayerMovement* pm = game::CurrentPlayer()) return pm;
    return world_.FindObjectOfType<game::PlayerMovement>();
}

std::optional<glm::vec3> GameView::playerFeet() const {
    game::PlayerMovement* pm = player();
    if (!pm) return std::nullopt;
    return pm->transform()->position();
}

game::SetCamControl* GameView::look() const {
    game::PlayerMovement* pm = player();
    if (!pm) return nullptr;
    if (game::SetCamControl* look = pm->setCamControl.get()) return look;
    return pm->gameObject()->GetComponentInChildren<game::SetCamControl>();
}

engine::OnScreenStick* GameView::stick() const {
    if (game::PlayerMovement* pm = player())
        if (engine::OnScreenStick* s = pm->joystick.get()) return s;
    game::GamePlayUI* hud = game::CurrentHud();
    return hud ? hud->floatingJoystick.get() : nullptr;
}

game::FixedTouchField* GameView::lookPad() const {
    game::GamePlayUI* hud = game::CurrentHud();
    if (hud && hud->fixedTouchField) return hud->fixedTouchField.get();
    return world_.FindObjectOfType<game::FixedTouchField>();
}

game::SelectionManager* GameView::selection() const { return world_.FindObjectOfType<game::SelectionManager>(); }

engine::Camera* GameView::camera() const { return engine::Camera::main(); }

engine::GameObject* GameView::CentreTarget(float maxDistance) const {
    engine::Camera* cam = camera();
    if (!cam) return nullptr;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->CenterRay(), maxDistance, engine::Physics::DefaultRaycastLayers, hit))
        return nullptr;
    return hit.gameObject();
}

engine::NavMesh* GameView::navMesh() const {
    auto* nav = world_.FindService<engine::NavigationService>();
    return nav ? nav->mesh() : nullptr;
}

bool GameView::controlsFree() const {
    game::SetCamControl* l = look();
    engine::OnScreenStick* s = stick();
    if (!l || !s) return false;
    engine::Transform* target = l->camTarget.get();
    return (!target || target->gameObject()->activeInHierarchy()) && s->gameObject()->activeInHierarchy();
}

engine::GameObject* GameView::TapTarget(std::string_view name) const {
    if (name == "use" || name == "needles") {
        game::SelectionManager* sel = selection();
        if (!sel) return nullptr;
        return name == "use" ? sel->useButton.get() : sel->needles.get();
    }
    if (name == "jump" || name == "pause") {
        game::GamePlayUI* hud = game::CurrentHud();
        return hud ? ButtonCalling(hud->gameObject(), name == "jump" ? "Jump" : "PauseGame") : nullptr;
    }
    return world_.Find(name);
}

bool GameView::ScreenShown(std::string_view name) const {
    if (name == "Loading") return world_.activeSceneIndex() == 0;
    if (game::UIManager* ui = game::UIManager::ins.get()) {
        if (name == "HomeUI") return Shown(ui->homeUI.get());
        if (name == "GamePlay") return Shown(ui->gamePlay.get());
        if (name == "LoseUI") return Shown(ui->loseUI.get());
        if (name == "WinUI") return Shown(ui->winUI.get());
        if (name == "WinFullChapterUI") return Shown(ui->winFullChapterUI.get());
        if (name == "TutorialsUI") return Shown(ui->tutorialsUI.get());
    }
    if (game::PopupManager* pm = game::PopupManager::ins.get()) {
        if (name == "Pause") return Shown(pm->pausePopup.get());
        if (name == "Settings") return Shown(pm->settingsPopup.get());
        if (name == "ItemRewards") return Shown(pm->itemRewardsPopup.get());
    }
    return false;
}

std::string GameView::ShownScreens() const {
    std::string out;
    for (const std::string& name : ScreenNames())
        if (ScreenShown(name)) out += (out.empty() ? "" : ", ") + name;
    if (adOverlay())
        out += std::string(out.empty() ? "" : ", ") + (adIsRewarded() ? "rewarded video" : "advertisement");
    return out.empty() ? "none" : out;
}

std::string GameView::SpeechText() const {
    game::GamePlayUI* hud = game::CurrentHud();
    if (!hud || !Shown(hud)) return "";
    engine::GameObject* panel = hud->panelTextConditions.get();
    engine::Text* text = hud->textConditions.get();
    if (!panel || !panel->activeInHierarchy() || !text) return "";
    return text->text();
}

engine::GameObject* GameView::adOverlay() const {
    auto* service = world_.FindService<engine::AdMediationService>();
    if (!service) return nullptr;
    auto* network = dynamic_cast<engine::SimulatedAdNetwork*>(&service->mediation());
    return network && network->showing() ? network->overlay() : nullptr;
}

bool GameView::adIsRewarded() const {
    engine::GameObject* overlay = adOverlay();
    engine::GameObject* title = overlay ? overlay->FindChild("Panel/Title") : nullptr;
    engine::Text* text = title ? title->GetComponent<engine::Text>() : nullptr;
    return text && text->text() == "Rewarded video";
}

engine::GameObject* GameView::adCloseButton() const {
    engine::GameObject* overlay = adOverlay();
    return overlay ? overlay->FindChild("Panel/Close") : nullptr;
}

}  // namespace app::bot
