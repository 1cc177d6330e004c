/*
 * Makes a sliced sprite grow while the space key is held and logs its size. Awake and Update work
 * on the linked sprRend, whereas Start puts the sprite on the renderer of its own object; the two
 * are one renderer only if the scene links them so.
 */
#include "game/monsters/CircularFillBar.h"

#include <cstdio>

#include "engine/base/Debug.h"
#include "engine/data/ContentLibrary.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

void CircularFillBar::Awake() {
    if (auto* r = sprRend.get()) r->drawMode = engine::SpriteRenderer::DrawMode::Sliced;
}

void CircularFillBar::Start() {
    auto* own = GetComponent<engine::SpriteRenderer>();
    if (!own) return;
    engine::ContentErrors errors;
    auto sprite = world().Service<engine::ContentLibrary>().GetAsset<engine::Sprite>(kSpriteName, errors);
    // A failed lookup leaves the renderer's sprite unchanged.
    if (!sprite) {
        engine::Debug::LogError(DebugName() + ": no sprite \"" + kSpriteName + "\": " +
                                (errors.empty() ? std::string("not a sprite") : errors.lines().front()));
        return;
    }
    own->SetSprite(sprite);
}

void CircularFillBar::Update() {
    if (!engine::Input::GetKey(engine::KeyCode::Space)) return;
    auto* r = sprRend.get();
    if (!r) return;
    // The step is per call and not scaled by time: 60 updates add 3.0 to the width and 0.6 to the
    // height.
    r->size += glm::vec2(0.05f, 0.01f);
    char line[96];
    std::snprintf(line, sizeof line, "Sprite size: (%.2f, %.2f)", r->size.x, r->size.y);
    engine::Debug::Log(line);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::CircularFillBar);
