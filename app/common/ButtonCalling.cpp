/*
 * Walks the buttons in the order GetComponentsInChildren gives them and compares each onClick
 * binding by method name and, unless target is null, by target; the first match wins.
 */
#include "app/common/ButtonCalling.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace app {

engine::Button* ButtonCalling(engine::GameObject& root, std::string_view method, bool includeInactive,
                              const engine::Component* target) {
    for (engine::Button* button : root.GetComponentsInChildren<engine::Button>(includeInactive))
        for (const engine::MethodBinding& b : button->onClick)
            if (b.method == method && (!target || b.target.get() == target)) return button;
    return nullptr;
}

}  // namespace app
