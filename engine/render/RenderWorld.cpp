/*
 * Hooks into two phases of its world's frame, one to tick the camera brains and one to draw.
 * Render reads the lights once, sorts the cameras by depth, and for each camera has Gather refill
 * the shared draw lists before handing them to the backend, all between BeginFrame and EndFrame.
 * The constructor also makes the main camera the source of the world's listener pose, and the
 * destructor undoes all three registrations.
 */
#include "engine/render/RenderWorld.h"

#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ListenerPose.h"

namespace engine {
namespace {
bool InMask(int32_t mask, int layer) {
    // A layer outside 0..31 has no bit, and shifting by it would be undefined, so only a mask with
    // all bits set (-1) takes it. Mask 5, binary 101, takes layers 0 and 2.
    if (layer < 0 || layer > 31) return mask == -1;
    return (static_cast<uint32_t>(mask) >> layer) & 1u;
}
}  // namespace

RenderWorld::RenderWorld(World& world) : world_(world), backend_(std::make_unique<NullRenderBackend>()) {
    directorHook_ = world_.AddPhaseHook(FramePhase::CameraDirector, [this](float dt) { TickDirectors(dt); });
    renderHook_ = world_.AddPhaseHook(FramePhase::Render, [this](float) { Render(); });
    listener_ = &ListenerPose::Of(world_);
    // The main camera is looked up on each call, so the pose follows a change of camera; without
    // one the pose goes back as constructed.
    listener_->SetSource([this] {
        ListenerPose::Pose p;
        if (const Camera* cam = mainCamera()) {
            const Transform& ear = cam->gameObject()->transform;
            p.present = true;
            p.position = ear.position();
            p.rotation = ear.rotation();
        }
        return p;
    });
}

RenderWorld::~RenderWorld() {
    // The source and both hooks capture `this`, so they have to be gone before the members are
    // destroyed.
    listener_->SetSource(nullptr);
    world_.RemovePhaseHook(directorHook_);
    world_.RemovePhaseHook(renderHook_);
}

void RenderWorld::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // The assignment destroys the old backend and ends any reference taken from backend() or
    // nullBackend(). Render holds such a reference for a whole frame, so the backend must not be
    // replaced while it runs.
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

NullRenderBackend* RenderWorld::nullBackend() { return dynamic_cast<NullRenderBackend*>(backend_.get()); }

Camera* RenderWorld::mainCamera() const {
    // List order decides between several tagged cameras, and it is not always enabling order:
    // removing A from A, B, C leaves C, B, so C is found first.
    for (Camera* c : cameras.items())
        if (c->gameObject()->CompareTag(Camera::kMainCameraTag)) return c;
    return nullptr;
}

VirtualCamera* RenderWorld::liveVirtualCamera() const {
    VirtualCamera* best = nullptr;
    // With (priority, stamp) pairs of (10, 1), (10, 4) and (5, 9), the second wins: the stamp
    // counts only between equal priorities. An empty list gives nullptr.
    for (VirtualCamera* v : virtualCameras.items())
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    return best;
}

void RenderWorld::TickDirectors(float dt) {
    // A tick only moves a transform, which runs no hooks, so the list cannot change under it.
    for (CameraBrain* b : brains.items()) b->Tick(dt);
}

// Filters by layer and by having something to draw; whether an object is in view is left to the
// backend. Clearing the lists keeps their capacity for the next camera.
void RenderWorld::Gather(const Camera& camera) {
    const int32_t mask = camera.cullingMask;
    meshDraws_.clear();
    for (MeshRenderer* r : meshes.items()) {
        const GameObject* go = r->gameObject();
        if (!InMask(mask, go->layer)) continue;
        MeshDraw d;
        d.object = go->handle();
        d.mesh = r->mesh;
        // Null when no asset is set, and then d.mesh says what to draw.
        d.asset = r->meshAsset.get();
        d.localToWorld = go->transform.localToWorldMatrix();
        d.materials = r->sharedMaterials;
        d.layer = go->layer;
        d.castShadows = r->castShadows;
        d.receiveShadows = r->receiveShadows;
        d.highlighted = r->highlighted;
        meshDraws_.push_back(d);
    }
    spriteDraws_.clear();
    for (SpriteRenderer* r : sprites.items()) {
        const GameObject* go = r->gameObject();
        // A renderer without a sprite is left out here, so a backend can read d.sprite without
        // testing it, as NullRenderBackend does.
        if (!r->sprite || !InMask(mask, go->layer)) continue;
        SpriteDraw d;
        d.object = go->handle();
        d.sprite = r->sprite.get();
        d.material = r->sharedMaterial().get();
        d.color = r->color;
        d.size = r->drawSize();
        d.sliced = r->drawMode == SpriteRenderer::DrawMode::Sliced;
        d.flipX = r->flipX;
        d.flipY = r->flipY;
        d.sortingOrder = r->sortingOrder;
        d.localToWorld = go->transform.localToWorldMatrix();
        d.layer = go->layer;
        spriteDraws_.push_back(d);
    }
    textDraws_.clear();
    for (TextMesh* t : texts.items()) {
        const GameObject* go = t->gameObject();
        if (t->text.empty() || !InMask(mask, go->layer)) continue;
        TextDraw d;
        d.object = go->handle();
        d.text = t->text;
        d.characterSize = t->characterSize;
        d.lineSpacing = t->lineSpacing;
        d.anchor = t->anchor;
        d.alignment = t->alignment;
        d.color = t->color;
        d.localToWorld = go->transform.localToWorldMatrix();
        d.layer = go->layer;
        textDraws_.push_back(d);
    }
}

void RenderWorld::Render() {
    // Returns before anything is touched, so the stats and the backend keep the last frame that
    // was drawn.
    if (!drawing) return;
    const ScreenSize& screen = ScreenSize::Of(world_);
    FrameInfo frame{world_.time.frameCount, screen.width(), screen.height(), &settings, world_.time.unscaledTime, {}};
    RenderBackend& be = *backend_;
    stats_ = FrameStats{};
    // Has to come before BeginFrame, which receives the canvases as part of `frame`.
    if (canvasSource_ && be.drawsCanvases()) frame.canvases = canvasSource_->BuildCanvases(be.font());
    be.BeginFrame(frame);

    // Gathered once and without a layer mask: each camera gets the same lights.
    lightDraws_.clear();
    for (Light* l : lights.items()) {
        const Transform& t = l->gameObject()->transform;
        LightDraw d;
        d.object = l->gameObject()->handle();
        d.type = l->type;
        d.color = l->color;
        d.intensity = l->intensity;
        d.range = l->range;
        d.spotAngle = l->spotAngle;
        d.position = t.position();
        d.direction = t.forward();
        lightDraws_.push_back(d);
    }

    // Lowest depth first; insertion sort keeps equal depths in list order and allocates nothing.
    sortedCameras_.assign(cameras.items().begin(), cameras.items().end());
    // Depths 2, 0, 1 become 0, 2, 1 after i = 1 and 0, 1, 2 after i = 2.
    for (size_t i = 1; i < sortedCameras_.size(); ++i)
        for (size_t j = i; j > 0 && sortedCameras_[j - 1]->depth > sortedCameras_[j]->depth; --j)
            std::swap(sortedCameras_[j - 1], sortedCameras_[j]);

    for (Camera* cam : sortedCameras_) {
        // Overwrites the lists the previous camera was drawn from, so a backend has to copy
        // whatever it needs after DrawCamera returns.
        Gather(*cam);
        const Transform& t = cam->gameObject()->transform;
        CameraView view;
        view.object = cam->gameObject()->handle();
        view.position = t.position();
        view.rotation = t.rotation();
        view.fieldOfView = cam->fieldOfView;
        view.nearClipPlane = cam->nearClipPlane;
        view.farClipPlane = cam->farClipPlane;
        view.aspect = cam->aspect();
        view.orthographic = cam->orthographic;
        view.orthographicSize = cam->orthographicSize;
        view.backgroundColor = cam->backgroundColor;
        view.clearFlags = cam->clearFlags;
        view.depth = cam->depth;
        view.cullingMask = cam->cullingMask;
        view.view = cam->worldToCameraMatrix();
        view.projection = cam->projectionMatrix();
        be.DrawCamera(view, DrawLists{lightDraws_, meshDraws_, spriteDraws_, textDraws_});
        ++stats_.cameras;
        // Summed per camera: 10 meshes gathered for each of two cameras count as 20.
        stats_.meshes += static_cast<int>(meshDraws_.size());
        stats_.sprites += static_cast<int>(spriteDraws_.size());
        stats_.texts += static_cast<int>(textDraws_.size());
    }
    // Set once rather than summed, since the cameras share one light list.
    stats_.lights = static_cast<int>(lightDraws_.size());
    be.EndFrame();
}

}  // namespace engine
