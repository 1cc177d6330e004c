#pragma once
#include "engine/scene/Asset.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

/// A template tree (a player, a map, a door): kept inactive, copied by World::Instantiate.
class Template : public Asset {
public:
    static constexpr const char* Kind = "Template";
    const char* kind() const override { return Kind; }
    /// The root of the tree in the world's template space.
    Ref<GameObject> root;
};

}  // namespace engine
