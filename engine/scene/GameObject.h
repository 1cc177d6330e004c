#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

/// A scene object: name, tag, layer, its own active flag, a transform, components, children.
/// Created and destroyed only through the World.
class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform{this};

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    /// Its own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active only if it and every parent are active (a template is never active).
    bool activeInHierarchy() const;
    /// Sets the own flag; runs the activation or deactivation hooks of the subtree before it
    /// returns. Setting the state it already has runs nothing.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    World& world() const { return *world_; }
    Handle handle() const { return handle_; }
    /// True for objects of a template tree (never active, never updated).
    bool isTemplate() const { return template_; }
    /// True from Destroy until the end of the frame, when the object goes away.
    bool isDestroyPending() const { return destroyPending_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// "Root/Child/Object".
    std::string path() const;
    /// The descendant at a relative path "A/B", or nullptr.
    GameObject* FindChild(std::string_view relativePath) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Itself first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const;
    /// Itself first, then the subtree depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

private:
    friend class World;
    friend class Transform;
    explicit GameObject(World* world) : world_(world) {}
    Component* AddComponentImpl(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* world_;
    Handle handle_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool template_ = false;
    bool destroyPending_ = false;
    bool surviveLoad_ = false;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponentImpl(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (GameObject* child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return go_->GetComponent<T>();
}

}  // namespace engine
