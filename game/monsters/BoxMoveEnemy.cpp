#include "game/monsters/BoxMoveEnemy.h"

#include "engine/base/EngineError.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameLinks.h"
#include "game/core/PreConsts.h"
#include "game/monsters/EnemyController.h"
#include "game/monsters/TriggerVolume.h"

namespace game {

void BoxMoveEnemy::OnTriggerEnter(engine::Collider& other) {
    if (TriggerVolume::IsEnemy(other)) {
        // The shipped monster carries its collider beside its controller; a collider on a child
        // of the controller's object counts as well.
        EnemyController* monster = other.gameObject()->GetComponentInParent<EnemyController>();
        engine::DestinationSetter* setter = monster ? monster->destinationSetter.get() : nullptr;
        if (!setter) return;
        // A monster without a first path point is a content error, contained at this hook.
        const PointMove& first = engine::At(monster->pointMoves, 0, "pointMoves");
        setter->target = engine::At(first.point, 0, "pointMoves[0].point");
    } else if (TriggerVolume::IsPlayer(other)) {
        if (EnemyController* monster = grisk.get()) monster->gameObject()->SetActive(true);
        ShowHudSpeech(PreConsts::SPEECH_somethingiscomingisitthatbluemonsterStarttheelevatorNOW);
        PlayNamedSound(PreConsts::AUDIO_CATHELLO);
        TriggerVolume::DeactivateSelf(*this);
    }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::BoxMoveEnemy);
