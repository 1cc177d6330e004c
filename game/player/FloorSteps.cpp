/*
 * Casts a ray down from the feet, turns the material it hits into a kind through KindOf and the
 * kind into a clip through ClipOf, then gives that clip to the audio manager under the name in
 * sound. Check does the whole pass: OnEnable runs it at once and Update repeats it on a frame
 * count. kind_ carries the last result across looks that hit nothing.
 */
#include "game/player/FloorSteps.h"

#include <cmath>
#include <set>

#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"

namespace game {

std::string FloorSteps::CheckFields() const {
    if (checkEvery < 1 || checkEvery > 120) return "checkEvery must be within 1..120 frames";
    if (!std::isfinite(reach) || reach <= 0 || reach > 20) return "reach must be within 0..20 m";
    std::set<std::string_view> materials, kinds;
    // KindOf stops at the first matching row, so a second row for the same material could never
    // take effect.
    for (const FloorKind& f : floorKinds)
        if (!materials.insert(f.material).second) return "floorKinds names \"" + f.material + "\" twice";
    for (const KindStep& k : kindSteps) {
        if (!k.clip) return "kindSteps \"" + k.kind + "\" has no clip";
        if (!kinds.insert(k.kind).second) return "kindSteps names \"" + k.kind + "\" twice";
    }
    return groundLayer.Check();
}

std::string_view FloorSteps::KindOf(std::string_view material) const {
    for (const FloorKind& f : floorKinds)
        if (f.material == material) return f.kind;
    return kDefaultKind;
}

// Returns a pointer into kindSteps, good only while that table is unchanged, or null when neither
// the kind nor the default has a row.
const engine::AssetRef<engine::AudioClip>* FloorSteps::ClipOf(std::string_view kind) const {
    const engine::AssetRef<engine::AudioClip>* fallback = nullptr;
    for (const KindStep& k : kindSteps) {
        if (k.kind == kind) return &k.clip;
        if (k.kind == kDefaultKind) fallback = &k.clip;
    }
    return fallback;
}

std::string FloorSteps::FloorMaterial() const {
    const engine::Transform* from = feet.get();
    if (!from) from = transform();
    engine::RaycastHit hit;
    // The ray starts 0.3 above the feet and is lengthened by as much, so reach counts from the
    // feet: 1.5 gives a ray of 1.8.
    if (!engine::Physics::Raycast(from->position() + glm::vec3(0, 0.3f, 0), glm::vec3(0, -1, 0), reach + 0.3f,
                                  groundLayer, hit))
        return {};
    const engine::GameObject* floor = hit.gameObject();
    const engine::Renderer* look = floor ? floor->GetComponent<engine::Renderer>() : nullptr;
    const auto material = look ? look->sharedMaterial() : engine::AssetRef<engine::Material>();
    return material ? material->name : std::string();
}

void FloorSteps::OnEnable() {
    frame_ = 0;
    Check();
}

void FloorSteps::Check() {
    // The name is compared where it lives, so the look costs no allocation.
    const engine::Transform* from = feet.get();
    if (!from) from = transform();
    engine::RaycastHit hit;
    // In the air (a jump, a fall) the steps keep the floor they left: no loop restarts mid-jump.
    if (!engine::Physics::Raycast(from->position() + glm::vec3(0, 0.3f, 0), glm::vec3(0, -1, 0), reach + 0.3f,
                                  groundLayer, hit))
        return;
    // Unlike a miss, a floor without a renderer or material does change the kind, to the default.
    std::string_view found = kDefaultKind;
    if (const engine::GameObject* floor = hit.gameObject())
        if (const engine::Renderer* look = floor->GetComponent<engine::Renderer>())
            if (const auto material = look->sharedMaterial()) found = KindOf(material->name);
    if (kind_ != found) kind_ = found;
    AudioManager* manager = AudioManager::ins.get();
    const engine::AssetRef<engine::AudioClip>* clip = ClipOf(kind_);
    if (manager && clip && *clip) manager->SetClip(sound, *clip);
}

void FloorSteps::Update() {
    if (++frame_ < checkEvery) return;
    frame_ = 0;
    Check();
}

}  // namespace game

SH_REGISTER_COMPONENT(game::FloorSteps);
