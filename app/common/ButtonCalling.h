#pragma once
// Finding a button by what its click does, not by where it sits: the pause key and the bot
// both reach the HUD's buttons this way, so a moved or renamed button is still found.
#include <string_view>

namespace engine {
class Button;
class Component;
class GameObject;
}  // namespace engine

namespace app {

/// The first button at or under `root` (depth first) whose click calls `method`, on `target`
/// when one is given; buttons under inactive objects count only with includeInactive.
/// nullptr when there is none.
engine::Button* ButtonCalling(engine::GameObject& root, std::string_view method, bool includeInactive,
                              const engine::Component* target = nullptr);

}  // namespace app
