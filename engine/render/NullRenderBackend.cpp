#include "engine/render/NullRenderBackend.h"

#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
std::string NameOf(Handle h) {
    World* w = World::Current();
    GameObject* go = w ? w->ResolveObject(h) : nullptr;
    return go ? go->name : std::string();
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
    current_.cameras.clear();
    pending_[0] = pending_[1] = pending_[2] = 0;
}

void NullRenderBackend::DrawCamera(const CameraView& camera, const DrawLists& lists) {
    pending_[0] += static_cast<int>(lists.meshes.size());
    pending_[1] += static_cast<int>(lists.sprites.size());
    pending_[2] += static_cast<int>(lists.texts.size());
    CameraRecord& rec = current_.cameras.emplace_back();
    rec.view = camera;
    if (!recordDetails) return;
    rec.lights.assign(lists.lights.begin(), lists.lights.end());
    for (const MeshDraw& d : lists.meshes) {
        MeshRecord& m = rec.meshes.emplace_back();
        m.object = d.object;
        m.objectName = NameOf(d.object);
        m.mesh = d.mesh;
        m.position = glm::vec3(d.localToWorld[3]);
        m.highlighted = d.highlighted;
        for (const AssetRef<Material>& slot : d.materials.first(static_cast<size_t>(DrawnSlots(d.materials.size())))) {
            MaterialRecord& mr = m.materials.emplace_back();
            if (const Material* mat = slot.get()) {
                mr.material = mat;
                mr.name = mat->name;
                mr.color = mat->color();
                mr.emission = mat->GetColor(Material::kEmissionColor);
                mr.mainTexture = mat->mainTexture ? mat->mainTexture->name : std::string();
                mr.textureOffset = mat->mainTextureOffset;
                mr.textureScale = mat->mainTextureScale;
            }
        }
    }
    for (const SpriteDraw& d : lists.sprites)
        rec.sprites.push_back({d.object, NameOf(d.object), d.sprite->name, d.color, d.size, d.sliced});
    for (const TextDraw& d : lists.texts) rec.texts.push_back({d.object, NameOf(d.object), std::string(d.text), d.color});
}

void NullRenderBackend::EndFrame() {
    ++framesEnded;
    for (int i = 0; i < 3; ++i) counts_[i] = pending_[i];
    std::swap(lastFrame, current_);
}

CameraView NullRenderBackend::lastCameraView() const {
    return lastFrame.cameras.empty() ? CameraView{} : lastFrame.cameras.back().view;
}

}  // namespace engine
