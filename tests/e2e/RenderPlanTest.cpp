// How a camera pass is planned without GL, on chapter 1 as shipped: every mesh is either in
// view or culled by the frustum, opaque runs group one mesh, part and material each and go
// nearest first, the transparent pass goes back to front, and a steady frame plans into the
// same buffers as the frame before (nothing reallocated).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/render/DrawPlanner.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderWorld.h"

using namespace engine;

namespace {

// The null backend, checking each pass's plan against the lists it came from.
class CheckingBackend final : public NullRenderBackend {
public:
    void DrawCamera(const CameraView& camera, const DrawLists& lists) override {
        NullRenderBackend::DrawCamera(camera, lists);
        const DrawPlanner& p = planner();
        ++passes;
        const ViewFrustum frustum(camera.projection * camera.view);
        int inView = 0;
        for (const MeshDraw& d : lists.meshes) inView += frustum.Intersects(LocalBoundsOf(d.mesh).Transformed(d.localToWorld));
        if (inView != p.meshesDrawn() || p.meshesDrawn() + p.meshesCulled() != static_cast<int>(lists.meshes.size()))
            Fail("meshes in view " + std::to_string(p.meshesDrawn()) + ", by the frustum " + std::to_string(inView));

        uint32_t covered = 0;
        float nearest = -1;
        for (const DrawPlanner::Batch& b : p.batches()) {
            if (b.nearest < nearest) Fail("runs out of nearest-first order");
            nearest = b.nearest;
            covered += b.count;
            for (uint32_t i = b.first; i < b.first + b.count; ++i) {
                const DrawPlanner::Item& it = p.opaque()[i];
                if (it.mesh != b.mesh || it.range != b.range || it.material != b.material) Fail("a run mixes draws");
            }
        }
        if (covered != p.opaque().size()) Fail("runs do not cover the opaque items once each");
        if (!p.opaque().empty() && p.batches().size() >= p.opaque().size()) Fail("nothing was grouped");
        batches = static_cast<int>(p.batches().size());
        opaque = static_cast<int>(p.opaque().size());

        const auto t = p.transparent();
        for (size_t i = 1; i < t.size(); ++i)
            if (t[i].order < t[i - 1].order || (t[i].order == t[i - 1].order && t[i].distance > t[i - 1].distance))
                Fail("transparent pass out of back-to-front order");
        if (p.localLights().size() > static_cast<size_t>(DrawPlanner::kMaxLocalLights)) Fail("too many local lights");

        const std::vector<const void*> now{p.opaque().data(), p.batches().data(), p.transparent().data(),
                                           p.highlights().data(), p.transparentMeshes().data()};
        steady = now == buffers;
        buffers = now;
    }
    void Fail(const std::string& why) {
        if (failure.empty()) failure = why;
    }

    int passes = 0, batches = 0, opaque = 0;
    bool steady = false;
    std::vector<const void*> buffers;
    std::string failure;
};

class RenderPlanTest : public e2e::GameSceneTest {};

TEST_F(RenderPlanTest, ChapterOnePlansCulledGroupedAndSorted) {
    if (SceneMissing()) return;
    auto owned = std::make_unique<CheckingBackend>();
    CheckingBackend* backend = owned.get();
    RenderWorld::Of(*world).SetBackend(std::move(owned));
    ASSERT_TRUE(StartChapter(1));
    StepFrames(120);  // the player stands; the room settles
    EXPECT_EQ(backend->failure, "");
    EXPECT_GT(backend->passes, 120);
    EXPECT_GT(backend->opaque, 20) << "chapter 1's room is in view";
    EXPECT_LT(backend->batches, backend->opaque / 2) << "boxes sharing a material draw as one run";
    StepFrames(1);
    EXPECT_TRUE(backend->steady) << "a steady frame plans into the buffers of the one before";
    const NullRenderBackend::CameraRecord& cam = backend->lastFrame.cameras.back();
    EXPECT_EQ(cam.meshesInView + cam.meshesCulled, static_cast<int>(cam.meshes.size()));
    EXPECT_EQ(cam.opaqueBatches, backend->batches);
}

}  // namespace
