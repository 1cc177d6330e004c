/*
 * Turns each frame's draw lists into records that can be read afterwards. BeginFrame starts
 * refilling current_, each DrawCamera plans its camera and fills one more camera record, and
 * EndFrame swaps the result into lastFrame, which changes only there. The calls must come in that
 * order. Records a frame has no use for move to spare lists, and later frames take them back from
 * there before making new ones.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Lives as long as the program, so NameOf can return a reference even when there is no object to
// name.
const std::string kNoName;

// Looks the handle up in the current world; without one, or when the handle finds no object, the
// name is empty. The reference is to the object's own string, so callers copy it into their
// record.
const std::string& NameOf(Handle h) {
    World* w = World::Current();
    GameObject* go = w ? w->ResolveObject(h) : nullptr;
    return go ? go->name : kNoName;
}

// The next record of `list` to fill: the one left there from two frames ago, else one set aside
// by an earlier Trim, else a new one; reused records keep their strings' and vectors' buffers.
template <typename T>
T& NextRecord(std::vector<T>& list, size_t& used, std::vector<T>& spare) {
    // Entries below `used` are already filled this frame. With 2 records and used = 1, list[1] is
    // refilled; with used = 2, a third is added first. Growth can move the records, so a returned
    // reference holds only until the next call on the same list.
    if (used == list.size()) {
        if (spare.empty()) {
            list.emplace_back();
        } else {
            list.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
    return list[used++];
}

// Keeps the first `used` records; the rest are set aside, buffers and all, for a later frame
// that draws more.
template <typename T>
void Trim(std::vector<T>& list, size_t used, std::vector<T>& spare) {
    // The tail has to be moved out before the resize, which would destroy it along with its
    // buffers. With 5 records and used = 3, records 3 and 4 are set aside.
    for (size_t i = used; i < list.size(); ++i) spare.push_back(std::move(list[i]));
    list.resize(used);
}
}  // namespace

const NullRenderBackend::MeshRecord* NullRenderBackend::CameraRecord::FindMesh(std::string_view objectName) const {
    // When several objects share the name, the first one submitted wins.
    for (const MeshRecord& m : meshes)
        if (m.objectName == objectName) return &m;
    return nullptr;
}

void NullRenderBackend::BeginFrame(const FrameInfo& frame) {
    ++framesBegun;
    current_.frame = frame.frame;
    current_.screenWidth = frame.screenWidth;
    current_.screenHeight = frame.screenHeight;
    // Copied, so later changes to the world's settings do not alter the record; a null pointer
    // gives the defaults.
    current_.settings = frame.settings ? *frame.settings : RenderSettings{};
    // The records are overwritten in place rather than cleared, so a steady frame allocates
    // nothing; EndFrame drops whatever this frame did not fill.
    camerasUsed_ = 0;
    // Counted apart from counts_, so the count getters keep answering for the last finished frame
    // until EndFrame.
    pending_[0] = pending_[1] = pending_[2] = 0;
}

void NullRenderBackend::DrawCamera(const CameraView& camera, const DrawLists& lists) {
    // Counts what was submitted, before culling: a mesh listed for two cameras adds 2, even if one
    // of them culls it.
    pending_[0] += static_cast<int>(lists.meshes.size());
    pending_[1] += static_cast<int>(lists.sprites.size());
    pending_[2] += static_cast<int>(lists.texts.size());
    planner_.Plan(camera, lists, true);
    CameraRecord& rec = NextRecord(current_.cameras, camerasUsed_, spareCameras_);
    rec.view = camera;
    // The one planner serves all cameras, so its figures are copied out before the next camera is
    // planned.
    rec.meshesInView = planner_.meshesDrawn();
    rec.meshesCulled = planner_.meshesCulled();
    rec.opaqueBatches = static_cast<int>(planner_.batches().size());
    // Without details these stay 0, so the Trim calls at the end empty the lists a reused record
    // still holds from an earlier frame.
    size_t meshes = 0, sprites = 0, texts = 0;
    if (recordDetails) {
        rec.lights.assign(lists.lights.begin(), lists.lights.end());
        for (const MeshDraw& d : lists.meshes) {
            MeshRecord& m = NextRecord(rec.meshes, meshes, spareMeshes_);
            m.object = d.object;
            m.objectName = NameOf(d.object);
            m.mesh = d.mesh;
            m.meshAsset = d.asset ? d.asset->name : kNoName;
            m.position = glm::vec3(d.localToWorld[3]);
            m.highlighted = d.highlighted;
            size_t slots = 0;
            // A renderer with 3 materials gets 2 records, one with 1 gets 1, and one with none
            // gets none.
            for (const AssetRef<Material>& slot : d.materials.first(static_cast<size_t>(DrawnSlots(d.materials.size())))) {
                MaterialRecord& mr = NextRecord(m.materials, slots, spareMaterials_);
                // A reused record holds old values, so these are reset for a slot that has no
                // material.
                mr.textureOffset = glm::vec2(0.0f);
                mr.textureScale = glm::vec2(1.0f);
                const Material* mat = slot.get();
                mr.material = mat;
                mr.name = mat ? mat->name : kNoName;
                mr.color = mat ? mat->color() : Color();
                mr.emission = mat ? mat->GetColor(Material::kEmissionColor) : Color();
                mr.mainTexture = mat && mat->mainTexture ? mat->mainTexture->name : kNoName;
                if (mat) {
                    mr.textureOffset = mat->mainTextureOffset;
                    mr.textureScale = mat->mainTextureScale;
                }
            }
            Trim(m.materials, slots, spareMaterials_);
        }
        for (const SpriteDraw& d : lists.sprites) {
            SpriteRecord& r = NextRecord(rec.sprites, sprites, spareSprites_);
            r.object = d.object;
            r.objectName = NameOf(d.object);
            r.sprite = d.sprite->name;
            r.color = d.color;
            r.size = d.size;
            r.sliced = d.sliced;
        }
        for (const TextDraw& d : lists.texts) {
            TextRecord& r = NextRecord(rec.texts, texts, spareTexts_);
            r.object = d.object;
            r.objectName = NameOf(d.object);
            r.text.assign(d.text);
            r.color = d.color;
        }
    } else {
        rec.lights.clear();
    }
    Trim(rec.meshes, meshes, spareMeshes_);
    Trim(rec.sprites, sprites, spareSprites_);
    Trim(rec.texts, texts, spareTexts_);
}

void NullRenderBackend::EndFrame() {
    ++framesEnded;
    Trim(current_.cameras, camerasUsed_, spareCameras_);
    for (int i = 0; i < 3; ++i) counts_[i] = pending_[i];
    // current_ now holds the frame before, whose records the next BeginFrame starts to overwrite.
    std::swap(lastFrame, current_);
}

CameraView NullRenderBackend::lastCameraView() const {
    return lastFrame.cameras.empty() ? CameraView{} : lastFrame.cameras.back().view;
}

}  // namespace engine
