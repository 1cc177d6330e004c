/*
 * Converts meshes to and from a compact byte layout: a fixed header, then the vertices, then the
 * indices. Positions are stored as fractions of the mesh's bounding box, so the encoder finds the
 * box first and the decoder needs it before any vertex. Both directions walk the fields in the
 * same order, and a change to one must be matched in the other and in the size constants. The
 * encoder throws on bad input, while the decoder returns nothing and a reason.
 */
#include "engine/render/MeshFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr char kMagic[4] = {'S', 'H', 'M', 'S'};
constexpr uint16_t kVersion = 1;
// Magic, version, a zero field, three counts and six box floats: 44 bytes.
constexpr size_t kHeaderBytes = 4 + 2 + 2 + 4 * 3 + 4 * 6;
// Three 16-bit positions, four bytes for the normal and its padding, two 16-bit coordinates: 14
// bytes.
constexpr size_t kVertexBytes = 6 + 4 + 4;
constexpr float kUvUnit = 2048.0f;

template <class T>
void Put(std::vector<uint8_t>& out, T v) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

// Advances the caller's pointer and checks no bounds, so the size must be verified beforehand.
// memcpy avoids unaligned reads.
template <class T>
T Get(const uint8_t*& p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    p += sizeof(T);
    return v;
}

int8_t PackNormal(float v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }
// A coordinate of 1.5 is stored as 3072; anything beyond about ±16 is clamped.
int16_t PackUv(float v) { return static_cast<int16_t>(std::lround(std::clamp(v * kUvUnit, -32767.0f, 32767.0f))); }

}  // namespace

std::vector<uint8_t> EncodeMeshFile(const MeshFileData& mesh) {
    if (mesh.vertices.empty() || mesh.vertices.size() > 65535) throw std::invalid_argument("mesh needs 1 to 65535 vertices");
    if (mesh.indices.size() % 3 != 0 || mesh.part1First % 3 != 0 || mesh.part1First > mesh.indices.size())
        throw std::invalid_argument("mesh indices and part start must be whole triangles");
    for (uint16_t i : mesh.indices)
        if (i >= mesh.vertices.size()) throw std::invalid_argument("mesh index past its vertices");
    glm::vec3 lo = mesh.vertices[0].position, hi = lo;
    for (const MeshFileVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + mesh.vertices.size() * kVertexBytes + mesh.indices.size() * 2);
    for (char c : kMagic) out.push_back(static_cast<uint8_t>(c));
    Put<uint16_t>(out, kVersion);
    Put<uint16_t>(out, 0);
    Put<uint32_t>(out, static_cast<uint32_t>(mesh.vertices.size()));
    Put<uint32_t>(out, static_cast<uint32_t>(mesh.indices.size()));
    Put<uint32_t>(out, mesh.part1First);
    for (int a = 0; a < 3; ++a) Put<float>(out, lo[a]);
    for (int a = 0; a < 3; ++a) Put<float>(out, hi[a]);
    const glm::vec3 span = hi - lo;
    for (const MeshFileVertex& v : mesh.vertices) {
        for (int a = 0; a < 3; ++a) {
            // A flat axis has no span, so it stores 0 rather than dividing by zero, and decodes to
            // lo exactly.
            const float t = span[a] > 0 ? (v.position[a] - lo[a]) / span[a] : 0.0f;
            // With lo -1, hi 3 and position 0, t is 0.25 and 16384 is stored, which decodes to
            // about 0.000015.
            Put<uint16_t>(out, static_cast<uint16_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 65535.0f)));
        }
        // normalize would divide by zero on a zero-length normal, so that one becomes straight up.
        const glm::vec3 n = glm::length(v.normal) > 0 ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
        for (int a = 0; a < 3; ++a) Put<int8_t>(out, PackNormal(n[a]));
        Put<int8_t>(out, 0);
        Put<int16_t>(out, PackUv(v.uv.x));
        Put<int16_t>(out, PackUv(v.uv.y));
    }
    for (uint16_t i : mesh.indices) Put<uint16_t>(out, i);
    return out;
}

std::optional<MeshFileData> DecodeMeshFile(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        why = "not a mesh file";
        return std::nullopt;
    }
    const uint8_t* p = bytes.data() + 4;
    const auto version = Get<uint16_t>(p);
    Get<uint16_t>(p);
    if (version != kVersion) {
        why = "mesh file version " + std::to_string(version) + ", expected " + std::to_string(kVersion);
        return std::nullopt;
    }
    // Declarators are initialised left to right, so these three reads follow the file's order.
    const auto vertexCount = Get<uint32_t>(p), indexCount = Get<uint32_t>(p), part1First = Get<uint32_t>(p);
    MeshFileData mesh;
    for (int a = 0; a < 3; ++a) mesh.lo[a] = Get<float>(p);
    for (int a = 0; a < 3; ++a) mesh.hi[a] = Get<float>(p);
    if (vertexCount == 0 || vertexCount > 65535 || indexCount % 3 != 0 || part1First % 3 != 0 || part1First > indexCount) {
        why = "mesh file counts out of range";
        return std::nullopt;
    }
    // In 64 bits: the counts come from the file and must not wrap the expected size.
    const uint64_t expected = kHeaderBytes + uint64_t{vertexCount} * kVertexBytes + uint64_t{indexCount} * 2;
    // This exact match is what lets the unchecked reads below run without passing the end. Three
    // vertices and three indices need 44 + 42 + 6 = 92 bytes.
    if (bytes.size() != expected) {
        why = "mesh file is " + std::to_string(bytes.size()) + " bytes, its counts need " + std::to_string(expected);
        return std::nullopt;
    }
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(mesh.lo[a]) || !std::isfinite(mesh.hi[a]) || mesh.lo[a] > mesh.hi[a]) {
            why = "mesh file box is not finite";
            return std::nullopt;
        }
    const glm::vec3 span = mesh.hi - mesh.lo;
    mesh.vertices.resize(vertexCount);
    for (MeshFileVertex& v : mesh.vertices) {
        for (int a = 0; a < 3; ++a) v.position[a] = mesh.lo[a] + span[a] * (static_cast<float>(Get<uint16_t>(p)) / 65535.0f);
        for (int a = 0; a < 3; ++a) v.normal[a] = static_cast<float>(Get<int8_t>(p)) / 127.0f;
        Get<int8_t>(p);
        // Rounding to 8 bits changes the length slightly, so the normal is made unit length again.
        v.normal = glm::length(v.normal) > 0 ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
        v.uv.x = static_cast<float>(Get<int16_t>(p)) / kUvUnit;
        v.uv.y = static_cast<float>(Get<int16_t>(p)) / kUvUnit;
    }
    mesh.indices.resize(indexCount);
    for (uint16_t& i : mesh.indices) {
        i = Get<uint16_t>(p);
        // Checked during the read, so a returned mesh never has an index outside its vertices.
        if (i >= vertexCount) {
            why = "mesh file index " + std::to_string(i) + " past its " + std::to_string(vertexCount) + " vertices";
            return std::nullopt;
        }
    }
    mesh.part1First = part1First;
    return mesh;
}

}  // namespace engine
