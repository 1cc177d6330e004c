#pragma once
// What one camera pass draws, decided without a graphics API: the lights that count (the
// brightest directional light and the nearest point and spot lights in view), the meshes in
// the frustum grouped into instanced runs by mesh, part and material (nearest run first), the
// highlighted meshes, and the transparent meshes, sprites and 3D texts back to front (sprites
// by sorting order first). A backend walks the plan in order; tests read it headless.
// Buffers are kept between passes, so a steady scene plans without allocating.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/DrawLists.h"

namespace engine {

/// The six clip planes of a view-projection, for culling.
struct ViewFrustum {
    glm::vec4 planes[6];
    explicit ViewFrustum(const glm::mat4& viewProj);
    bool Intersects(const Bounds& b) const;
    bool Intersects(const glm::vec3& centre, float radius) const;
};

class DrawPlanner {
public:
    /// Most point and spot lights one pass takes (the nearest win).
    static constexpr int kMaxLocalLights = 8;

    /// One mesh part to draw.
    struct Item {
        int mesh;           // PrimitiveMesh, or the asset's id (Mesh::kFirstId on)
        const Mesh* asset;  // the asset drawn, or nullptr for a built-in mesh
        int range;          // 0 the whole mesh, 1 + i the part of material slot i
        const Material* material;
        float distance;  // of its bounds' centre from the camera
        uint32_t draw;   // index into the lists' meshes
        Bounds bounds;   // in world space
    };
    /// Consecutive opaque items [first, first + count) that one instanced draw covers.
    struct Batch {
        int mesh;
        const Mesh* asset;
        int range;
        const Material* material;
        uint32_t first;
        uint32_t count;
        float nearest;
    };
    enum class Kind { Mesh, Sprite, Text };
    /// One step of the transparent pass; index is into transparentMeshes() for a mesh, else
    /// into the lists' sprites or texts.
    struct Transparent {
        Kind kind;
        uint32_t index;
        int order;
        float distance;
    };

    /// Plans a pass; 3D texts are left out when `texts` is false (no font to draw them).
    void Plan(const CameraView& camera, const DrawLists& lists, bool texts);

    /// The brightest directional light, or nullptr.
    const LightDraw* sun() const { return sun_; }
    /// The local lights of the pass, nearest reach first, at most kMaxLocalLights.
    std::span<const LightDraw* const> localLights() const { return localLights_; }
    /// Fills `slots` with the indices into localLights() of those whose reach touches the box,
    /// -1 after the last.
    void LightsTouching(const Bounds& world, float (&slots)[kMaxLocalLights]) const;

    /// Opaque items by mesh, part, material and distance: each batch is a run of them.
    std::span<const Item> opaque() const { return opaque_; }
    /// Opaque runs, nearest first, so the depth test rejects what they hide.
    std::span<const Batch> batches() const { return batches_; }
    /// Highlighted meshes (whole mesh, no material).
    std::span<const Item> highlights() const { return highlights_; }
    std::span<const Item> transparentMeshes() const { return transparentMeshes_; }
    /// The transparent pass in drawing order.
    std::span<const Transparent> transparent() const { return transparent_; }
    int meshesDrawn() const { return drawn_; }
    int meshesCulled() const { return culled_; }

private:
    void SelectLights(const CameraView& camera, const DrawLists& lists, const ViewFrustum& frustum);
    void SortMeshes(const CameraView& camera, const DrawLists& lists, const ViewFrustum& frustum);
    void Group();
    void SortTransparent(const CameraView& camera, const DrawLists& lists, const ViewFrustum& frustum, bool texts);

    struct LocalLight {
        const LightDraw* light;
        float score;
    };
    const LightDraw* sun_ = nullptr;
    std::vector<LocalLight> lightCandidates_;
    std::vector<const LightDraw*> localLights_;
    std::vector<Item> opaque_, highlights_, transparentMeshes_;
    std::vector<Batch> batches_;
    std::vector<Transparent> transparent_;
    int drawn_ = 0, culled_ = 0;
};

}  // namespace engine
