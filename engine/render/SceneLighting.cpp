/*
 * Copies the component's values over the world's render settings on each enable; disabling
 * restores nothing.
 */
#include "engine/render/SceneLighting.h"

#include "engine/render/RenderWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

void SceneLighting::OnEnable() { RenderWorld::Of(world()).settings = settings; }

}  // namespace engine

SH_REGISTER_COMPONENT(engine::SceneLighting);
