#include "game/audio/ScareStingers.h"

#include <cmath>

#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ListenerPose.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/core/GameLinks.h"
#include "game/monsters/EnemyController.h"
#include "game/player/PlayerMovement.h"

namespace game {

std::string ScareStingers::CheckFields() const {
    if (!std::isfinite(seenDistance) || seenDistance < 0) return "seenDistance must be 0 or more";
    if (!std::isfinite(seenAngle) || seenAngle < 0 || seenAngle > 180) return "seenAngle must be within 0..180";
    if (!std::isfinite(cooldown) || cooldown < 0) return "cooldown must be 0 or more";
    return {};
}

void ScareStingers::OnEnable() {
    // A monster brought back (a revive, a replay) may sting again as if new.
    chasing_ = Chasing();
    seen_ = false;
    last_ = -1e9;
}

bool ScareStingers::Chasing() const {
    const EnemyController* e = enemy.get();
    const GameController* gc = GameController::ins.get();
    if (!e || !e->isActiveAndEnabled() || e->isEndGame || !gc || !gc->inGame) return false;
    // After the player and free to go: a monster held in place (its agent off or told to stand)
    // is only looking.
    const engine::DestinationSetter* dest = e->destinationSetter.get();
    const engine::PathAgent* agent = e->pathAgent.get();
    const PlayerMovement* player = CurrentPlayer();
    // A chase heard through a wall is the breathing's business; the stab is for one in the open.
    const SoundOcclusion* s = sight.get();
    if (s && (!s->checked() || s->blocked())) return false;
    return dest && dest->isActiveAndEnabled() && agent && agent->isActiveAndEnabled() && agent->canMove && player &&
           dest->target.get() == player->transform();
}

bool ScareStingers::Seen() const {
    const SoundOcclusion* s = sight.get();
    const GameController* gc = GameController::ins.get();
    if (!s || !s->checked() || s->blocked() || !gc || !gc->inGame) return false;
    const engine::ListenerPose::Pose eye = engine::ListenerPose::Of(world()).Current();
    if (!eye.present) return false;
    const glm::vec3 way = s->transform()->position() - eye.position;
    const float d = glm::length(way);
    if (!(d > 1e-3f) || d > seenDistance) return false;
    const glm::vec3 ahead = eye.rotation * glm::vec3(0, 0, 1);
    return glm::dot(ahead, way / d) >= std::cos(glm::radians(seenAngle));
}

void ScareStingers::Sting(const std::string& sound) {
    const double now = world().time.realtimeSinceStartup;
    if (now - last_ < cooldown) return;
    last_ = now;
    PlayNamedSound(sound);
}

void ScareStingers::Update() {
    const bool chasing = Chasing();
    if (chasing && !chasing_) Sting(chaseSound);
    chasing_ = chasing;
    const bool seen = Seen();
    if (seen && !seen_) Sting(seenSound);
    seen_ = seen;
}

}  // namespace game

SH_REGISTER_COMPONENT(game::ScareStingers);
