#pragma once
// The scares' stingers for a monster that walks (EnemyController): a stab of strings when it
// starts to chase the player in the open (no wall between), and a choir swell when the player first sees it (in front of the
// camera, near, with no wall between: the monster's SoundOcclusion ray says so). Each monster
// stings at most once per `cooldown`, so a long chase is not a string of them. The kill's
// stinger rides on the kill sounds (AudioManager::stingers).
#include <string>

#include "engine/scene/Component.h"
#include "game/audio/SoundOcclusion.h"

namespace game {

class EnemyController;

class ScareStingers : public engine::Component {
    SH_COMPONENT(ScareStingers)
public:
    /// The monster watched.
    engine::Ref<EnemyController> enemy;
    /// Its breathing's wall test, which also tells whether it can be seen.
    engine::Ref<SoundOcclusion> sight;
    /// Seen: within this distance (metres) ...
    float seenDistance = 12.0f;
    /// ... and within this angle (degrees) of the view's centre.
    float seenAngle = 30.0f;
    /// Seconds (real time) between two stingers of this monster.
    float cooldown = 20.0f;
    /// Catalogue names of the two stingers.
    std::string chaseSound = "StingerChase";
    std::string seenSound = "StingerSeen";

    void Reflect(engine::Reflector& r) override {
        r("enemy", enemy)("sight", sight)("seenDistance", seenDistance)("seenAngle", seenAngle)("cooldown", cooldown)(
            "chaseSound", chaseSound)("seenSound", seenSound);
    }
    std::string CheckFields() const override;
    void OnEnable() override;
    void Update() override;

private:
    bool Chasing() const;
    bool Seen() const;
    void Sting(const std::string& sound);
    bool chasing_ = false;
    bool seen_ = false;
    double last_ = -1e9;
};

}  // namespace game
