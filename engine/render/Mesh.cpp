/*
 * Turns a built mesh file into geometry and bounds that can be drawn, starting from a unit box so
 * a mesh is usable before any load. OnLoaded resolves the path, reads the whole file, decodes it
 * and only then replaces the box. A failure to read or decode goes through StandIn, which restores
 * the box and reports success to the caller.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

#include "engine/base/BuiltAssets.h"
#include "engine/base/Debug.h"
#include "engine/render/MeshFile.h"
#include "engine/scene/Reflect.h"

namespace engine {
namespace {
// Atomic, so meshes constructed on different threads still get distinct ids.
std::atomic<int> nextId{Mesh::kFirstId};
// Larger than any mesh the mesher writes by far; a bigger file is not ours.
constexpr std::streamoff kMaxFileBytes = 8 << 20;
}  // namespace

Mesh::Mesh()
    : geometry_(PrimitiveGeometry::Of(PrimitiveMesh::Box)), bounds_(LocalBoundsOf(PrimitiveMesh::Box)),
      id_(nextId.fetch_add(1)) {}

void Mesh::Reflect(Reflector& r) { r("file", file); }

void Mesh::StandIn(const std::string& why) {
    static std::mutex m;
    static std::set<std::string> told;
    {
        std::lock_guard lock(m);
        // insert().second is true only for a name not seen before, so reloading a broken mesh does
        // not repeat the message.
        if (told.insert(name).second) Debug::Log("Mesh \"" + name + "\": " + why + ", so it is drawn as a box");
    }
    geometry_ = PrimitiveGeometry::Of(PrimitiveMesh::Box);
    bounds_ = LocalBoundsOf(PrimitiveMesh::Box);
    loadedFromFile_ = false;
    ++version_;
}

std::string Mesh::OnLoaded() {
    std::string why;
    const std::filesystem::path path = BuiltAssetPath(file, why);
    if (path.empty()) {
        // The choice hangs on this exact wording from BuiltAssetPath: other reasons come back as a
        // load error instead of a box.
        if (why == "no built-assets folder is known") {
            StandIn(why);
            return {};
        }
        return "mesh '" + name + "': file: " + why;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        StandIn("cannot read " + path.string());
        return {};
    }
    // The stream was opened at its end, so this position is the file's size; -1 means it failed.
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) {
        StandIn(path.string() + " is not a mesh file of a plausible size");
        return {};
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!in) {
        StandIn("cannot read " + path.string());
        return {};
    }
    std::optional<MeshFileData> data = DecodeMeshFile(bytes, why);
    if (!data) {
        StandIn(path.string() + ": " + why);
        return {};
    }
    PrimitiveGeometry g;
    g.vertices.reserve(data->vertices.size());
    for (const MeshFileVertex& v : data->vertices) g.vertices.push_back({v.position, v.normal, v.uv});
    g.indices = std::move(data->indices);
    const auto count = static_cast<uint32_t>(g.indices.size());
    g.whole = {0, count};
    g.parts[0] = {0, data->part1First};
    // With 36 indices and part1First 24, the parts are {0, 24} and {24, 12}. The decoder has
    // checked part1First <= count, so the subtraction cannot wrap.
    g.parts[1] = {data->part1First, count - data->part1First};
    geometry_ = std::move(g);
    bounds_ = Bounds::FromMinMax(data->lo, data->hi);
    loadedFromFile_ = true;
    ++version_;
    return {};
}

}  // namespace engine

SH_REGISTER_ASSET(engine::Mesh);
