#include "game/monsters/Sides.h"

#include <cstring>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace game {

void Sides::Awake() {
    // Looked up by registered name: the engine has no emitter class yet, and this keeps the
    // lookup right once one registers under that name.
    particleSystem = nullptr;
    for (const auto& c : gameObject()->components())
        if (std::strcmp(c->typeName(), kEmitterType) == 0) {
            particleSystem = c.get();
            return;
        }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::Sides);
