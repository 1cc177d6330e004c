#pragma once
// The packed mesh file the build-time mesher writes and the Mesh asset reads: positions as 16
// bits inside the mesh's box, normals as 8 bits, texture coordinates as 16 bits (1/2048 units),
// 16-bit indices; the triangles from `part1First` on are part 1 (what a second material slot
// draws). About a third of the size of the same mesh as text, which the phone download counts.
// Little-endian, as every platform the game ships on. Depends on GLM and the standard library
// only, so the mesher builds it without the engine.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct MeshFileVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 uv{0.0f};
};

struct MeshFileData {
    std::vector<MeshFileVertex> vertices;
    std::vector<uint16_t> indices;
    /// First index of part 1; indices.size() when the mesh has one part.
    uint32_t part1First = 0;
    /// The box around every vertex (filled by Decode; Encode works it out).
    glm::vec3 lo{0.0f}, hi{0.0f};
};

/// The file's bytes. Throws std::invalid_argument on a mesh the format cannot hold (no
/// vertices, more than 65535, a count not a multiple of 3, an index out of range).
std::vector<uint8_t> EncodeMeshFile(const MeshFileData& mesh);

/// The mesh in `bytes`, or nothing with the reason in `why` (wrong magic or version, a size
/// that does not match the counts, an index past the vertices, a part start outside them).
std::optional<MeshFileData> DecodeMeshFile(std::span<const uint8_t> bytes, std::string& why);

}  // namespace engine
