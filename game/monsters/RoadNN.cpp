#include "game/monsters/RoadNN.h"

#include "engine/base/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {
constexpr const char* kRoutine = "IENhapNhay";
}

std::string RoadNN::CheckFields() const {
    if (!meshRenderer) return "meshRenderer names no mesh renderer";
    return {};
}

void RoadNN::OnEnable() { NhapNhayMesh(); }

void RoadNN::OnDisable() {
    // Routines already stop with the object; a switched-off component stops the same way, so
    // switching it back on does not leave two blinkers running.
    StopRoutine(kRoutine);
}

void RoadNN::NhapNhayMesh() { StartRoutine(IENhapNhay(), kRoutine); }

engine::Routine RoadNN::IENhapNhay() {
    while (gameObject()->activeInHierarchy()) {
        ranId = engine::Random::Range(kMinSpell, kMaxSpell);
        // Kept apart from ranId, which a second blinker may redraw meanwhile: each on-spell
        // equals the off-spell before it.
        const float spell = ranId;
        co_await engine::WaitForSeconds(spell);
        if (auto* r = meshRenderer.get()) r->SetEnabled(true);
        co_await engine::WaitForSeconds(spell);
        if (auto* r = meshRenderer.get()) r->SetEnabled(false);
    }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::RoadNN, .Method("NhapNhayMesh", &game::RoadNN::NhapNhayMesh));
