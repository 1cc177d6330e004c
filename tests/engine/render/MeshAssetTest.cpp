// Meshes made at build time: the packed file (round trip, refusals), the Mesh asset (loads from
// the built folder, stands in as a box when the file is missing or broken, refuses a path out of
// the folder) and how the planner and the null backend bound and group renderers that name one.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "RenderFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Two triangles, the second one part 1, off to the side of the origin.
MeshFileData TwoTriangles() {
    // Returns a small valid mesh that the tests below encode, spoil or write to disk, so its exact
    // numbers are repeated in their checks.
    MeshFileData m;
    // Each vertex is position, normal, uv. The last one has a tilted unit normal (0.36 + 0.64 =
    // 1), uvs outside 0..1 and the only non-zero z, so sloppy packing of signs, fractions or depth
    // shows up there.
    m.vertices = {{{4, 0, 0}, {0, 0, -1}, {0, 0}},
                  {{5, 0, 0}, {0, 0, -1}, {1, 0}},
                  {{5, 1, 0}, {0, 0, -1}, {1, 1}},
                  {{4, 1, 0.5f}, {0, 0.6f, -0.8f}, {-2.5f, 3.25f}}};
    m.indices = {0, 2, 1, 0, 3, 2};
    // Counted in indices, not triangles: the second triangle starts at index 3, so part 0 is
    // indices 0..2 and part 1 is indices 3..5.
    m.part1First = 3;
    return m;
}

void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test opens the file to read it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST(MeshFileTest, RoundTripKeepsGeometryWithinItsPacking) {
    const MeshFileData in = TwoTriangles();
    std::string why;
    const auto out = DecodeMeshFile(EncodeMeshFile(in), why);
    ASSERT_TRUE(out) << why;
    ASSERT_EQ(out->vertices.size(), in.vertices.size());
    EXPECT_EQ(out->indices, in.indices);
    EXPECT_EQ(out->part1First, 3u);
    // The box comes back from the file and has to match the vertices: x runs 4..5, y 0..1 and z
    // 0..0.5.
    rendertest::ExpectVecNear(out->lo, {4, 0, 0});
    rendertest::ExpectVecNear(out->hi, {5, 1, 0.5f});
    for (size_t i = 0; i < in.vertices.size(); ++i) {
        SCOPED_TRACE(i);
        // A packed vertex takes 14 bytes where eight floats would take 32, so values return only
        // nearly equal. Each attribute has its own tolerance, loosest for the normal.
        rendertest::ExpectVecNear(out->vertices[i].position, in.vertices[i].position, 1e-4f);
        rendertest::ExpectVecNear(out->vertices[i].normal, glm::normalize(in.vertices[i].normal), 0.01f);
        EXPECT_NEAR(out->vertices[i].uv.x, in.vertices[i].uv.x, 1e-3f);
        EXPECT_NEAR(out->vertices[i].uv.y, in.vertices[i].uv.y, 1e-3f);
    }
}

TEST(MeshFileTest, BrokenFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = EncodeMeshFile(TwoTriangles());
    // Byte offsets: magic 0, version 4, vertex count 8, index count 12, part start 16, box 20,
    // vertices 44 (14 bytes each), indices after them.
    const size_t firstIndex = 44 + 4 * 14;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Each case changes one thing in a good file. Bytes 12..15 set to FF FF FF 7F read as
    // 0x7FFFFFFF indices, whose byte size overflows 32 bits. Bytes 22 and 23 turn the first box
    // float into a NaN (0x7FC00000). The first index sits at byte 44 + 56 = 100, and 4 is one past
    // the last vertex.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }},
        {"unknown version", [](auto& b) { b[4] = 9; }},
        {"one byte short", [](auto& b) { b.pop_back(); }},
        {"one byte over", [](auto& b) { b.push_back(0); }},
        {"vertex count past the data", [](auto& b) { b[8] = 200; }},
        {"huge index count that would wrap", [](auto& b) { b[12] = b[13] = b[14] = 0xFF, b[15] = 0x7F; }},
        {"index count not whole triangles", [](auto& b) { b[12] = 5; }},
        {"part start past the indices", [](auto& b) { b[16] = 9; }},
        {"index past the vertices", [=](auto& b) { b[firstIndex] = 4; }},
        {"box not finite", [](auto& b) { b[23] = 0x7F, b[22] = 0xC0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one fault cannot hide behind an earlier one.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        std::string why;
        EXPECT_FALSE(DecodeMeshFile(bytes, why));
        EXPECT_FALSE(why.empty());
    }
    // The encoder reports bad input by throwing, unlike the decoder, which hands back a reason.
    // Seven indices do not make whole triangles.
    EXPECT_THROW(
        {
            MeshFileData bad = TwoTriangles();
            bad.indices.push_back(0);
            EncodeMeshFile(bad);
        },
        std::invalid_argument);
}

class MeshAssetTest : public rendertest::RenderTest {
protected:
    // Builds the asset by hand: name and file have to be set before OnLoaded, which works from
    // them. An empty string from OnLoaded means no content fault.
    std::shared_ptr<Mesh> Load(const std::string& name, const std::string& file, std::string* error = nullptr) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->file = file;
        const std::string e = m->OnLoaded();
        if (error) *error = e;
        return m;
    }
    // Has to stay above env: members are built in order of declaration, and env takes its value
    // from this folder's path.
    testsupport::TempDir built;
    testsupport::ScopedEnv env{"SHIVERHALL_BUILT_DIR", built.path().c_str()};
};

TEST_F(MeshAssetTest, LoadsItsFileWithBoundsAndParts) {
    WriteFile(built.path() / "meshes" / "Two.mesh", EncodeMeshFile(TwoTriangles()));
    auto m = Load("Two", "meshes/Two.mesh");
    ASSERT_TRUE(m->loadedFromFile());
    EXPECT_EQ(m->geometry().vertices.size(), 4u);
    // Ranges count indices. The split comes from part1First = 3, so the two parts of 3 add up to
    // the whole of 6.
    EXPECT_EQ(m->geometry().whole.count, 6u);
    EXPECT_EQ(m->geometry().parts[0].first, 0u);
    EXPECT_EQ(m->geometry().parts[0].count, 3u);
    EXPECT_EQ(m->geometry().parts[1].first, 3u);
    EXPECT_EQ(m->geometry().parts[1].count, 3u);
    rendertest::ExpectVecNear(m->localBounds().min(), {4, 0, 0});
    rendertest::ExpectVecNear(m->localBounds().max(), {5, 1, 0.5f});
    EXPECT_GE(m->id(), Mesh::kFirstId);
    // Ids belong to the asset, not to the file: two assets that read the same file still differ.
    EXPECT_NE(m->id(), Load("Other", "meshes/Two.mesh")->id());
}

TEST_F(MeshAssetTest, AMissingOrBrokenFileStandsInAsABoxAndIsToldOnce) {
    // Only six bytes, while the header alone runs to byte 44.
    WriteFile(built.path() / "meshes" / "Broken.mesh", {'S', 'H', 'M', 'S', 1, 0});
    for (const char* file : {"meshes/Missing.mesh", "meshes/Broken.mesh"}) {
        SCOPED_TRACE(file);
        // The name holds the file, so the log lines of the two cases can be counted apart.
        const std::string name = std::string("StandIn-") + file;
        std::string error;
        auto m = Load(name, file, &error);
        EXPECT_TRUE(error.empty()) << "a missing built file is not a content fault";
        EXPECT_FALSE(m->loadedFromFile());
        EXPECT_EQ(m->geometry().indices.size(), PrimitiveGeometry::Of(PrimitiveMesh::Box).indices.size());
        rendertest::ExpectVecNear(m->localBounds().size, {1, 1, 1});
        // A second Mesh with the same name and file. The count below stays at 1 only if the notice
        // is remembered outside the single Mesh object.
        Load(name, file);
        int told = 0;
        for (const std::string& line : log.lines) told += line.find(name) != std::string::npos;
        EXPECT_EQ(told, 1);
    }
}

TEST_F(MeshAssetTest, APathOutOfTheBuiltFolderIsAContentFault) {
    // A climbing path, an absolute path and no path at all. These return an error, whereas a
    // well-formed path to a missing file does not.
    for (const char* file : {"../escape.mesh", "/etc/passwd", ""}) {
        SCOPED_TRACE(file);
        std::string error;
        Load("Escape", file, &error);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(MeshAssetTest, PlannerBoundsGroupsAndRecordsRenderersByTheirAsset) {
    WriteFile(built.path() / "meshes" / "Two.mesh", EncodeMeshFile(TwoTriangles()));
    auto two = Load("Two", "meshes/Two.mesh");
    auto other = Load("Other", "meshes/Two.mesh");
    MakeCamera("Cam", {0, 0, -5});
    auto mat = MakeMaterial("M");
    // Two of one asset and one of another, all in view; a built-in box beside them.
    for (const char* n : {"A", "B"}) MakeMesh(n, {mat})->meshAsset = AssetRef<Mesh>(two);
    // Same file and same material as A and B, so only the different asset can keep C out of their
    // batch.
    MakeMesh("C", {mat})->meshAsset = AssetRef<Mesh>(other);
    MakeMesh("Box", {mat});
    // Its object sits in view, but the asset's vertices lie 40 m to the side: culled by them.
    MeshRenderer* aside = MakeMesh("Aside", {mat});
    aside->meshAsset = AssetRef<Mesh>(two);
    // Stretches the asset's x range of 4..5 to 40..50, while the object itself stays at the
    // origin.
    aside->transform()->SetLocalScale({10, 1, 1});
    StepFrames(1);
    ASSERT_EQ(backend().lastFrame.cameras.size(), 1u);
    const auto& cam = backend().lastFrame.cameras[0];
    // A, B, C and Box are in view, and Aside is the one culled.
    EXPECT_EQ(cam.meshesInView, 4);
    EXPECT_EQ(cam.meshesCulled, 1);
    // The three batches are A with B, then C, then Box. All share one material, so the split comes
    // from the mesh alone.
    EXPECT_EQ(cam.opaqueBatches, 3) << "A and B share one instanced draw";
    ASSERT_NE(cam.FindMesh("C"), nullptr);
    EXPECT_EQ(cam.FindMesh("C")->meshAsset, "Other");
    EXPECT_EQ(cam.FindMesh("Box")->meshAsset, "");
    EXPECT_EQ(aside->bounds().min().x, 40.0f);
}

}  // namespace
