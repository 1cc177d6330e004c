#pragma once
// The names and look-ups the game's content rules share, so every rule spells a list entry and
// finds a scene's single manager the same way.
#include <cstddef>
#include <string>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/GameObject.h"

namespace game::checks {

/// "field[i]": how a rule names entry i of a list field.
inline std::string Index(const char* field, std::size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}

/// The first T under the checked root, inactive objects included; nullptr when there is none.
template <class T>
T* First(engine::ContentCheckContext& ctx) {
    auto all = ctx.root()->GetComponentsInChildren<T>(true);
    return all.empty() ? nullptr : all.front();
}

}  // namespace game::checks
