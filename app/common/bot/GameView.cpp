/*
 * Answers the bot's questions by looking objects up afresh on each call, so no pointer is kept
 * here between frames. The player lookup feeds the look, stick and controls-free checks, and the
 * overlay lookup feeds the advertisement ones. Screens go through one table of names and tests,
 * which serves the name list, the single check and the summary alike. A missing link in a chain
 * gives nullptr, nullopt, false or an empty string, so callers have to test what they get.
 */
#include "app/common/bot/GameView.h"

#include "app/common/ButtonCalling.h"
#include "app/common/PauseKey.h"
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

// Accepts null as not shown. The hierarchy test also makes an active object under an inactive
// parent count as hidden.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

// A screen of the UIManager's, shown when the manager is there and the screen's object active.
template <auto Screen>
bool UiShown(const engine::World&) {
    // The manager comes from a static, so the world argument is unused; it is there to make each
    // instantiation fit ScreenTest::shown.
    game::UIManager* ui = game::UIManager::ins.get();
    return ui && Shown((ui->*Screen).get());
}

// The same for a popup of the PopupManager's.
template <auto Popup>
bool PopupShown(const engine::World&) {
    game::PopupManager* pm = game::PopupManager::ins.get();
    return pm && Shown((pm->*Popup).get());
}

// A plain function pointer is enough because the tests are template instantiations or a lambda
// without captures.
struct ScreenTest {
    const char* name;
    bool (*shown)(const engine::World&);
};

// Every name waitScreen accepts, in the order ShownScreens lists them.
const ScreenTest kScreens[] = {
    {"Loading", [](const engine::World& w) { return w.activeSceneIndex() == 0; }},
    {"HomeUI", UiShown<&game::UIManager::homeUI>},
    {"GamePlay", UiShown<&game::UIManager::gamePlay>},
    {"LoseUI", UiShown<&game::UIManager::loseUI>},
    {"WinUI", UiShown<&game::UIManager::winUI>},
    {"WinFullChapterUI", UiShown<&game::UIManager::winFullChapterUI>},
    {"TutorialsUI", UiShown<&game::UIManager::tutorialsUI>},
    {"Pause", PopupShown<&game::PopupManager::pausePopup>},
    {"Settings", PopupShown<&game::PopupManager::settingsPopup>},
    {"ItemRewards", PopupShown<&game::PopupManager::itemRewardsPopup>},
};

}  // namespace

// Built from kScreens on the first call, so a name added to the table is listed here too. The
// returned reference stays valid for later calls.
const std::vector<std::string>& GameView::ScreenNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const ScreenTest& s : kScreens) out.emplace_back(s.name);
        return out;
    }();
    return names;
}

// The game's current player wins; the search of the world is only the fallback when there is none.
game::PlayerMovement* GameView::player() const {
    if (game::PlayerMovement* pm = game::CurrentPlayer()) return pm;
    return world_.FindObjectOfType<game::PlayerMovement>();
}

// The body's transform position is taken as the feet with no offset, and returned as a copy.
std::optional<glm::vec3> GameView::playerFeet() const {
    game::PlayerMovement* pm = player();
    if (!pm) return std::nullopt;
    return pm->transform()->position();
}

// Prefers the player's own link and searches the body's children only when that link is empty.
// Without a player there is no look either.
game::SetCamControl* GameView::look() const {
    game::PlayerMovement* pm = player();
    if (!pm) return nullptr;
    if (game::SetCamControl* look = pm->setCamControl.get()) return look;
    return pm->gameObject()->GetComponentInChildren<game::SetCamControl>();
}

// A player without a joystick link falls through to the HUD's stick, so a stick can be returned
// even when there is no player.
engine::OnScreenStick* GameView::stick() const {
    if (game::PlayerMovement* pm = player())
        if (engine::OnScreenStick* s = pm->joystick.get()) return s;
    game::GamePlayUI* hud = game::CurrentHud();
    return hud ? hud->floatingJoystick.get() : nullptr;
}

game::FixedTouchField* GameView::lookPad() const {
    game::GamePlayUI* hud = game::CurrentHud();
    if (hud && hud->fixedTouchField) return hud->fixedTouchField.get();
    // Reached when the HUD is missing or its link is empty, so a pad may be found without a HUD.
    return world_.FindObjectOfType<game::FixedTouchField>();
}

game::SelectionManager* GameView::selection() const { return world_.FindObjectOfType<game::SelectionManager>(); }

engine::Camera* GameView::camera() const { return engine::Camera::main(); }

// Gives what blocks the view, not what lies behind it: with a wall at 2 and an item at 3, the wall
// is returned. Objects outside the default raycast layers are ignored, and nothing within
// maxDistance gives nullptr.
engine::GameObject* GameView::CentreTarget(float maxDistance) const {
    engine::Camera* cam = camera();
    if (!cam) return nullptr;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->CenterRay(), maxDistance, engine::Physics::DefaultRaycastLayers, hit))
        return nullptr;
    return hit.gameObject();
}

engine::NavMesh* GameView::navMesh() const {
    // Either the service or its mesh may be absent; callers see nullptr for both.
    auto* nav = world_.FindService<engine::NavigationService>();
    return nav ? nav->mesh() : nullptr;
}

bool GameView::controlsFree() const {
    game::SetCamControl* l = look();
    engine::OnScreenStick* s = stick();
    if (!l || !s) return false;
    engine::Transform* target = l->camTarget.get();
    // An empty camTarget link does not block steering; only a target that is present but inactive
    // does. The stick must be active as well.
    return (!target || target->gameObject()->activeInHierarchy()) && s->gameObject()->activeInHierarchy();
}

engine::GameObject* GameView::TapTarget(std::string_view name) const {
    // The four short names are matched first, so only other names reach the world lookup at the
    // end. Whether the object is active is not checked here, so a result is not yet something a
    // finger can reach.
    if (name == "use" || name == "needles") {
        game::SelectionManager* sel = selection();
        if (!sel) return nullptr;
        return name == "use" ? sel->useButton.get() : sel->needles.get();
    }
    if (name == "jump" || name == "pause") {
        game::GamePlayUI* hud = game::CurrentHud();
        if (!hud) return nullptr;
        // Hidden buttons count too: the tap then reports why it cannot reach them.
        const char* method = name == "jump" ? "Jump" : PauseKey::kPauseMethod;
        // The button is looked up by the method it calls, so its object's name and place under the
        // HUD do not matter.
        engine::Button* button = ButtonCalling(*hud->gameObject(), method, /*includeInactive=*/true);
        return button ? button->gameObject() : nullptr;
    }
    return world_.Find(name);
}

bool GameView::ScreenShown(std::string_view name) const {
    // Names must match exactly, case included. An unknown name gives false, just like a hidden
    // screen, so a caller that must tell them apart has to check ScreenNames.
    for (const ScreenTest& s : kScreens)
        if (name == s.name) return s.shown(world_);
    return false;
}

std::string GameView::ShownScreens() const {
    std::string out;
    for (const ScreenTest& s : kScreens)
        if (s.shown(world_)) out += std::string(out.empty() ? "" : ", ") + s.name;
    // Advertisements are not in kScreens, so they are added last and ScreenShown never reports
    // them. With the game screen, the pause popup and a rewarded video up, the result is
    // "GamePlay, Pause, rewarded video".
    if (adOverlay())
        out += std::string(out.empty() ? "" : ", ") + (adIsRewarded() ? "rewarded video" : "advertisement");
    return out.empty() ? "none" : out;
}

// An empty result can mean a hidden HUD, a hidden panel, a missing text or a line that is itself
// empty.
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
    // The cast gives null for any other kind of network, so only the simulated network's
    // advertisements are ever seen, and only while one is showing.
    auto* network = dynamic_cast<engine::SimulatedAdNetwork*>(&service->mediation());
    return network && network->showing() ? network->overlay() : nullptr;
}

bool GameView::adIsRewarded() const {
    engine::GameObject* overlay = adOverlay();
    engine::GameObject* title = overlay ? overlay->FindChild("Panel/Title") : nullptr;
    engine::Text* text = title ? title->GetComponent<engine::Text>() : nullptr;
    // The overlay's title is the only sign of the kind, so this must match its wording exactly.
    // False also covers no advertisement at all or an overlay without a title.
    return text && text->text() == "Rewarded video";
}

// Looked up by path under the overlay, so it is nullptr without an advertisement or when the
// overlay has no such child.
engine::GameObject* GameView::adCloseButton() const {
    engine::GameObject* overlay = adOverlay();
    return overlay ? overlay->FindChild("Panel/Close") : nullptr;
}

}  // namespace app::bot
