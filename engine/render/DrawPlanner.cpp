/*
 * Turns the lists of one camera pass into a drawing plan, held in vectors that are cleared and
 * refilled on each Plan. Lights are chosen first; meshes are then culled and split into opaque and
 * transparent items, the sorted opaque items are folded into batches, and the transparent items
 * are merged with sprites and texts. The plan keeps pointers and indices into the lists it was
 * given, so it is usable only while they live. LightsTouching answers from the lights the last
 * Plan chose.
 */
#include "engine/render/DrawPlanner.h"

#include <algorithm>
#include <functional>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {
namespace {
float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
}  // namespace

ViewFrustum::ViewFrustum(const glm::mat4& m) {
    // glm indexes by column first, so these gather the matrix's rows. A clip-space point is inside
    // when -w <= x <= w, which makes r3 + r0 and r3 - r0 planes that give zero or more on the
    // inner side; y and z follow alike.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
}

bool ViewFrustum::Intersects(const Bounds& b) const {
    const glm::vec3 c = b.center, e = b.extents();
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        // The extents measured along the normal's absolute values give the reach of the corner
        // farthest inside. For plane (1, 0, 0, 5), a centre at x = -7 with extent 1 gives -7 + 1 +
        // 5 = -1, so the whole box is out.
        if (glm::dot(n, c) + glm::dot(glm::abs(n), e) + p.w < 0) return false;
    }
    // A box beyond a frustum corner can still pass, as no single plane rejects it; that costs a
    // draw but never drops something visible.
    return true;
}

bool ViewFrustum::Intersects(const glm::vec3& centre, float radius) const {
    // The planes are not normalised, so the radius is scaled by the normal's length to match.
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius * glm::length(glm::vec3(p))) return false;
    return true;
}

void DrawPlanner::Plan(const CameraView& camera, const DrawLists& lists, bool texts) {
    const ViewFrustum frustum(camera.projection * camera.view);
    // The steps depend on order: Group needs opaque_ sorted, and SortTransparent reads the
    // transparentMeshes_ that SortMeshes fills.
    SelectLights(camera, lists, frustum);
    SortMeshes(camera, lists, frustum);
    Group();
    SortTransparent(camera, lists, frustum, texts);
}

void DrawPlanner::SelectLights(const CameraView& camera, const DrawLists& lists, const ViewFrustum& frustum) {
    sun_ = nullptr;
    lightCandidates_.clear();
    for (const LightDraw& l : lists.lights) {
        if (l.intensity <= 0) continue;
        if (l.type == Light::LightType::Directional) {
            // The strict comparison keeps the earlier light on a tie.
            if (!sun_ || l.intensity * Luminance(l.color) > sun_->intensity * Luminance(sun_->color)) sun_ = &l;
        } else if (l.range > 0 && frustum.Intersects(l.position, l.range)) {
            // The score is the distance to the edge of the light's reach, negative with the camera
            // inside it. A light 25 away with range 20 scores 5 and beats one 10 away with range
            // 2, which scores 8.
            lightCandidates_.push_back({&l, glm::distance(l.position, camera.position) - l.range});
        }
    }
    std::sort(lightCandidates_.begin(), lightCandidates_.end(),
              [](const LocalLight& a, const LocalLight& b) { return a.score < b.score; });
    if (lightCandidates_.size() > static_cast<size_t>(kMaxLocalLights)) lightCandidates_.resize(kMaxLocalLights);
    localLights_.clear();
    for (const LocalLight& l : lightCandidates_) localLights_.push_back(l.light);
}

void DrawPlanner::LightsTouching(const Bounds& world, float (&slots)[kMaxLocalLights]) const {
    std::fill(std::begin(slots), std::end(slots), -1.0f);
    int n = 0;
    const glm::vec3 lo = world.min(), hi = world.max();
    for (size_t i = 0; i < localLights_.size() && n < kMaxLocalLights; ++i) {
        const LightDraw& l = *localLights_[i];
        // Clamping the light's position to the box finds the box's nearest point, or the light
        // itself when inside, where d is zero. A box starting 2 away from a light of range 3
        // compares 4 with 9 and counts as touched.
        const glm::vec3 d = glm::clamp(l.position, lo, hi) - l.position;
        if (glm::dot(d, d) < l.range * l.range) slots[n++] = static_cast<float>(i);
    }
}

void DrawPlanner::SortMeshes(const CameraView& camera, const DrawLists& lists, const ViewFrustum& frustum) {
    opaque_.clear();
    transparentMeshes_.clear();
    highlights_.clear();
    drawn_ = culled_ = 0;
    // Sized by every renderer, not by those in view: a monster of many segments walking into
    // view must not grow the lists in the middle of play.
    const size_t most = lists.meshes.size() * kMeshParts;
    opaque_.reserve(most);
    transparentMeshes_.reserve(most);
    highlights_.reserve(lists.meshes.size());
    for (uint32_t i = 0; i < lists.meshes.size(); ++i) {
        const MeshDraw& d = lists.meshes[i];
        const Bounds world = (d.asset ? d.asset->localBounds() : LocalBoundsOf(d.mesh)).Transformed(d.localToWorld);
        // An asset's id and a built-in mesh's enum value share this one sort key, so the two
        // number ranges must not overlap.
        const int mesh = d.asset ? d.asset->id() : static_cast<int>(d.mesh);
        if (!frustum.Intersects(world)) {
            ++culled_;
            continue;
        }
        ++drawn_;
        const float distance = glm::distance(world.center, camera.position);
        const int slots = DrawnSlots(d.materials.size());
        // One material covers the whole mesh; more draw the parts, each with its own slot.
        for (int s = 0; s < std::max(slots, 1); ++s) {
            const Material* m = slots == 0 ? nullptr : d.materials[static_cast<size_t>(s)].get();
            // No slot or one slot yields a single item of range 0; three slots yield ranges 1, 2
            // and 3. A null material counts as opaque.
            const Item item{mesh, d.asset, slots <= 1 ? 0 : 1 + s, m, distance, i, world};
            (m && m->transparent ? transparentMeshes_ : opaque_).push_back(item);
        }
        if (d.highlighted) highlights_.push_back({mesh, d.asset, 0, nullptr, distance, i, world});
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.range != b.range) return a.range < b.range;
        // std::less gives a total order even for pointers to unrelated objects, which a plain <
        // does not promise.
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        // Distance comes last so that equal keys stay together and each run starts with its
        // nearest item, whose distance Group takes as the batch's.
        return a.distance < b.distance;
    });
}

void DrawPlanner::Group() {
    batches_.clear();
    for (uint32_t i = 0; i < opaque_.size(); ++i) {
        const Item& item = opaque_[i];
        if (batches_.empty() || batches_.back().mesh != item.mesh || batches_.back().range != item.range ||
            batches_.back().material != item.material)
            batches_.push_back({item.mesh, item.asset, item.range, item.material, i, 0, item.distance});
        ++batches_.back().count;
    }
    // Only the batches move; their first and count still index the untouched opaque_.
    std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
}

void DrawPlanner::SortTransparent(const CameraView& camera, const DrawLists& lists, const ViewFrustum& frustum,
                                  bool texts) {
    transparent_.clear();
    for (uint32_t i = 0; i < transparentMeshes_.size(); ++i)
        transparent_.push_back({Kind::Mesh, i, 0, transparentMeshes_[i].distance});
    for (uint32_t i = 0; i < lists.sprites.size(); ++i) {
        const SpriteDraw& s = lists.sprites[i];
        const glm::vec3 p(s.localToWorld[3]);
        // Scaled width plus height is at least the diagonal, so the sphere covers the sprite
        // wherever inside it the pivot lies.
        const float r = glm::length(glm::vec3(s.localToWorld[0])) * s.size.x +
                        glm::length(glm::vec3(s.localToWorld[1])) * s.size.y;
        if (!frustum.Intersects(p, r)) continue;
        transparent_.push_back({Kind::Sprite, i, s.sortingOrder, glm::distance(p, camera.position)});
    }
    // Texts are not culled, since their extent is not known here.
    if (texts)
        for (uint32_t i = 0; i < lists.texts.size(); ++i) {
            const glm::vec3 p(lists.texts[i].localToWorld[3]);
            transparent_.push_back({Kind::Text, i, 0, glm::distance(p, camera.position)});
        }
    // Ties keep the order gathered (kind, then index), as a stable sort would, without its buffer.
    std::sort(transparent_.begin(), transparent_.end(), [](const Transparent& a, const Transparent& b) {
        // Meshes and texts have order 0, so a sprite of order -1 is drawn before them and one of
        // order 1 after them, whatever the distance.
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.index < b.index;
    });
}

}  // namespace engine
