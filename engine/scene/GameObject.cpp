/*
 * Answers questions about an object's place in the tree by following parent and child links, and
 * hands activation changes and new components to the world.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    if (template_) return false;
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Set before the world is told, so a nested call with the same value returns at the check
    // above.
    activeSelf_ = active;
    world_->OnActiveChanged(this);
}

std::string GameObject::path() const {
    std::string p = name;
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
    return p;
}

GameObject* GameObject::FindChild(std::string_view relativePath) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (start <= relativePath.size()) {
        size_t slash = relativePath.find('/', start);
        std::string_view seg = relativePath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty segments are skipped, so "/A//B" finds the same object as "A/B".
        if (!seg.empty()) {
            const GameObject* next = nullptr;
            for (const GameObject* c : cur->children_)
                if (c->name == seg) {
                    // The first match is final: if only the second of two children named A has a
                    // B, "A/B" gives nullptr.
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

Component* GameObject::AddComponentImpl(std::unique_ptr<Component> c) { return world_->RegisterComponent(this, std::move(c)); }

}  // namespace engine
