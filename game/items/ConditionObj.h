#pragma once
// A marker record of a mission condition; it carries no data.
#include "engine/scene/Reflect.h"

namespace game {

/// An empty record, kept so scene data may name it.
struct ConditionObj {
    void Reflect(engine::Reflector&) {}
};

}  // namespace game
