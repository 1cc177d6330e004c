#pragma once
// What the bot may look at: where the player stands and looks, what the centre of the view
// meets, which screen is shown, the speech line, the advertisement overlay, the navigation
// mesh and where the HUD's controls are. It reads the world; it never changes it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Camera;
class GameObject;
class NavMesh;
class OnScreenStick;
class World;
}  // namespace engine

namespace game {
class FixedTouchField;
class PlayerMovement;
class SelectionManager;
class SetCamControl;
}  // namespace game

namespace app::bot {

/// A read-only view of one world, as the bot needs it.
class GameView {
public:
    /// Reads this world.
    explicit GameView(engine::World& world) : world_(world) {}

    /// Screen and popup names that waitScreen accepts (the game's MenuUI and PopupUI names,
    /// and "Loading" for the loading scene).
    static const std::vector<std::string>& ScreenNames();

    /// The player's body, or nullptr when no chapter is being played.
    game::PlayerMovement* player() const;
    /// The player's feet, or nothing.
    std::optional<glm::vec3> playerFeet() const;
    /// The player's look, or nullptr.
    game::SetCamControl* look() const;
    /// The HUD's movement stick (the player's, else the HUD's), or nullptr.
    engine::OnScreenStick* stick() const;
    /// The HUD's look pad, or nullptr.
    game::FixedTouchField* lookPad() const;
    /// The look-and-tap component, or nullptr.
    game::SelectionManager* selection() const;
    /// The main camera, or nullptr.
    engine::Camera* camera() const;
    /// The object the centre of the view meets first (within maxDistance), or nullptr.
    engine::GameObject* CentreTarget(float maxDistance = 200.0f) const;
    /// The current navigation mesh, or nullptr.
    engine::NavMesh* navMesh() const;
    /// True while the player can be steered: a body, its view target shown and the stick shown.
    bool controlsFree() const;

    /// The button object a tap name stands for: "use", "needles", "jump", "pause", or an
    /// absolute object path. nullptr when there is none.
    engine::GameObject* TapTarget(std::string_view name) const;
    /// Whether the named screen or popup is shown.
    bool ScreenShown(std::string_view name) const;
    /// The names of the screens and popups shown now, comma-separated ("none" when none).
    std::string ShownScreens() const;
    /// The HUD's speech line while its panel is shown, else "".
    std::string SpeechText() const;

    /// The shown full-screen advertisement's overlay, or nullptr.
    engine::GameObject* adOverlay() const;
    /// Whether the shown advertisement is a rewarded video.
    bool adIsRewarded() const;
    /// The overlay's close button, or nullptr.
    engine::GameObject* adCloseButton() const;

private:
    engine::World& world_;
};

}  // namespace app::bot
