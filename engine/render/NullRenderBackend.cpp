#include "engine/render/NullRenderBackend.h"

#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
std::string_view NameOf(Handle h) {
    World* w = World::Current();
    GameObject* go = w ? w->ResolveObject(h) : nullptr;
    return go ? std::string_view(go->name) : std::string_view();
}

void Fill(NullRenderBackend::MaterialRecord& mr, const Material* mat) {
    mr.material = mat;
    mr.name.clear();
    mr.mainTexture.clear();
    mr.color = mr.emission = Color();
    mr.textureOffset = glm::vec2(0.0f);
    mr.textureScale = glm::vec2(1.0f);
    if (!mat) return;
    mr.name.assign(mat->name);
    mr.color = mat->color();
    mr.emission = mat->GetColor(Material::kEmissionColor);
    if (mat->mainTexture) mr.mainTexture.assign(mat->mainTexture->name);
    mr.textureOffset = mat->mainTextureOffset;
    mr.textureScale = mat->mainTextureScale;
}
}  // namespace

const NullRenderBackend::MeshRecord* NullRenderBackend::CameraRecord::FindMesh(std::string_view objectName) const {
    for (const MeshRecord& m : meshes)
        if (m.objectName == objectName) return &m;
    return nullptr;
}

void NullRenderBackend::BeginFrame(const FrameInfo& frame) {
    ++framesBegun;
    current_.frame = frame.frame;
    current_.screenWidth = frame.screenWidth;
    current_.screenHeight = frame.screenHeight;
    current_.settings = frame.settings ? *frame.settings : RenderSettings{};
    camerasUsed_ = 0;
    pending_[0] = pending_[1] = pending_[2] = 0;
}

void NullRenderBackend::DrawCamera(const CameraView& camera, const DrawLists& lists) {
    pending_[0] += static_cast<int>(lists.meshes.size());
    pending_[1] += static_cast<int>(lists.sprites.size());
    pending_[2] += static_cast<int>(lists.texts.size());
    planner_.Plan(camera, lists, true);
    if (camerasUsed_ == current_.cameras.size()) current_.cameras.emplace_back();
    CameraRecord& rec = current_.cameras[camerasUsed_++];
    rec.view = camera;
    rec.meshesInView = planner_.meshesDrawn();
    rec.meshesCulled = planner_.meshesCulled();
    rec.opaqueBatches = static_cast<int>(planner_.batches().size());
    if (recordDetails) {
        RecordDetails(rec, lists);
    } else {
        rec.lights.clear();
        rec.meshes.clear();
        rec.sprites.clear();
        rec.texts.clear();
    }
}

namespace {
// Sizes `list` to n: records it no longer needs are set aside, buffers and all, and a list that
// grows takes them back first, so a steady frame reuses its strings and vectors.
template <typename T>
void ResizeKeeping(std::vector<T>& list, size_t n, std::vector<T>& spare) {
    while (list.size() > n) {
        spare.push_back(std::move(list.back()));
        list.pop_back();
    }
    while (list.size() < n) {
        if (spare.empty()) {
            list.emplace_back();
        } else {
            list.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
}

}  // namespace

void NullRenderBackend::RecordDetails(CameraRecord& rec, const DrawLists& lists) {
    rec.lights.assign(lists.lights.begin(), lists.lights.end());
    ResizeKeeping(rec.meshes, lists.meshes.size(), spareMeshes_);
    for (size_t i = 0; i < lists.meshes.size(); ++i) {
        const MeshDraw& d = lists.meshes[i];
        MeshRecord& m = rec.meshes[i];
        m.object = d.object;
        m.objectName.assign(NameOf(d.object));
        m.mesh = d.mesh;
        m.position = glm::vec3(d.localToWorld[3]);
        m.highlighted = d.highlighted;
        const auto slots = d.materials.first(static_cast<size_t>(DrawnSlots(d.materials.size())));
        ResizeKeeping(m.materials, slots.size(), spareMaterials_);
        for (size_t s = 0; s < slots.size(); ++s) Fill(m.materials[s], slots[s].get());
    }
    ResizeKeeping(rec.sprites, lists.sprites.size(), spareSprites_);
    for (size_t i = 0; i < lists.sprites.size(); ++i) {
        const SpriteDraw& d = lists.sprites[i];
        SpriteRecord& r = rec.sprites[i];
        r.object = d.object;
        r.objectName.assign(NameOf(d.object));
        r.sprite.assign(d.sprite->name);
        r.color = d.color;
        r.size = d.size;
        r.sliced = d.sliced;
    }
    ResizeKeeping(rec.texts, lists.texts.size(), spareTexts_);
    for (size_t i = 0; i < lists.texts.size(); ++i) {
        const TextDraw& d = lists.texts[i];
        TextRecord& r = rec.texts[i];
        r.object = d.object;
        r.objectName.assign(NameOf(d.object));
        r.text.assign(d.text);
        r.color = d.color;
    }
}

void NullRenderBackend::EndFrame() {
    ++framesEnded;
    for (int i = 0; i < 3; ++i) counts_[i] = pending_[i];
    current_.cameras.resize(camerasUsed_);
    std::swap(lastFrame, current_);
}

CameraView NullRenderBackend::lastCameraView() const {
    return lastFrame.cameras.empty() ? CameraView{} : lastFrame.cameras.back().view;
}

}  // namespace engine
