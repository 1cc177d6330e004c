/*
 * Turns an object, transform or component pointer into a kind, handle and world; a null pointer
 * leaves the default None target without a world.
 */
#include "engine/tween/TweenTarget.h"

#include "engine/scene/GameObject.h"

namespace engine {

TweenTarget::TweenTarget(const GameObject* go) {
    if (!go) return;
    kind = Kind::Object;
    handle = go->handle();
    world = &go->world();
}

TweenTarget::TweenTarget(const Transform* t) : TweenTarget(t ? t->gameObject() : nullptr) {}

TweenTarget::TweenTarget(const Component* c) {
    if (!c) return;
    kind = Kind::Component;
    handle = c->handle();
    world = &c->world();
}

}  // namespace engine
