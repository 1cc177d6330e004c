#pragma once
// A marker record of an item: whether it may be opened. Nothing reads it yet.
#include "engine/scene/Reflect.h"

namespace game {

/// One flag of an item's state, kept for scene data.
struct CheckItem {
    bool canOpen = false;
    void Reflect(engine::Reflector& r) { r("canOpen", canOpen); }
};

}  // namespace game
