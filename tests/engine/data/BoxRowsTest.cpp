// Rows of boxes are a way of writing, not a different map: each shipped chapter, loaded as
// written, must give the same objects (names, order, flags, transforms, every component field,
// where every reference points) and bake the same navigation mesh as the chapter written out
// in full.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/data/BoxRows.h"
#include "engine/data/ContentLibrary.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationService.h"
#include "engine/scene/Template.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Writes every field of a component as text, references as the path they point at.
class FieldDump final : public Reflector {
public:
    // Keeps references to the world and the stream, so both must outlive the dump.
    FieldDump(const World& world, std::ostringstream& out) : world_(world), out_(out) {}

    void Field(const char* n, bool& v) override { Put(n) << v; }
    void Field(const char* n, int32_t& v) override { Put(n) << v; }
    void Field(const char* n, int64_t& v) override { Put(n) << v; }
    void Field(const char* n, float& v) override { Put(n) << v; }
    void Field(const char* n, double& v) override { Put(n) << v; }
    void Field(const char* n, std::string& v) override { Put(n) << v; }
    void Field(const char* n, glm::vec2& v) override { Put(n) << v.x << ',' << v.y; }
    void Field(const char* n, glm::vec3& v) override { Put(n) << v.x << ',' << v.y << ',' << v.z; }
    void Field(const char* n, glm::vec4& v) override { Put(n) << v.x << ',' << v.y << ',' << v.z << ',' << v.w; }
    void Field(const char* n, Color& v) override { Put(n) << v.r << ',' << v.g << ',' << v.b << ',' << v.a; }
    void Field(const char* n, glm::quat& v) override { Put(n) << v.w << ',' << v.x << ',' << v.y << ',' << v.z; }
    void EnumField(const char* n, EnumSlot s) override { Put(n) << s.get(s.storage); }
    // Written as a path, since two loads of one chapter are separate objects and their raw handles
    // could not be compared.
    void RefField(const char* n, RefSlot s) override { Put(n) << Target(*s.handle, s.target); }
    void AssetField(const char* n, AssetSlot s) override {
        Asset* a = s.get(s.storage);
        Put(n) << (a ? a->name : "null");
    }
    void BindingField(const char* n, MethodBinding& b) override {
        Put(n) << Target(b.target.handleSlot(), RefTarget::Component) << '.' << b.method << '(' << b.arg.index() << ')';
    }
    // The size goes first, so an empty array still leaves a trace. The elements come back through
    // this same object, which lets arrays and records nest to any depth.
    void ArrayField(const char* n, ArrayAccess& a) override {
        Put(n) << '[' << a.size() << ']';
        for (size_t i = 0; i < a.size(); ++i) a.visit(i, *this);
    }
    // The braces mark where a record ends: a record home with the field wait at 0 reads " home={
    // wait=0 }". Without them its fields would run into those of the owner.
    void RecordField(const char* n, RecordAccess& r) override {
        Put(n) << '{';
        r.visit(*this);
        out_ << " }";
    }

private:
    // A field may come without a name; it then gets an empty one, because streaming a null char
    // pointer is undefined.
    std::ostringstream& Put(const char* name) {
        out_ << ' ' << (name ? name : "") << '=';
        return out_;
    }
    // A component is written as path and type name, since one object can hold several components;
    // other kinds are resolved as objects and written as the path alone. A handle that resolves to
    // nothing gives "null".
    std::string Target(Handle h, RefTarget kind) const {
        if (kind != RefTarget::Component) {
            GameObject* go = world_.ResolveObject(h);
            return go ? go->path() : "null";
        }
        Component* c = world_.ResolveComponent(h);
        return c ? c->gameObject()->path() + ":" + c->typeName() : "null";
    }
    const World& world_;
    std::ostringstream& out_;
};

// Goes depth first: an object, its components in order, then its children. The position of a line
// thus records the order of siblings and components, and a swap shows up as a difference.
void Describe(const World& world, GameObject& go, std::vector<std::string>& lines) {
    std::ostringstream s;
    const Transform& t = go.transform;
    const glm::vec3 p = t.localPosition(), sc = t.localScale();
    const glm::quat q = t.localRotation();
    s << go.path() << " tag=" << go.tag << " layer=" << go.layer << " active=" << go.activeSelf() << " at=" << p.x
      << ',' << p.y << ',' << p.z << " turn=" << q.w << ',' << q.x << ',' << q.y << ',' << q.z << " scale=" << sc.x
      << ',' << sc.y << ',' << sc.z;
    lines.push_back(s.str());
    for (const auto& c : go.components()) {
        std::ostringstream f;
        f << "  " << c->typeName() << " enabled=" << c->enabled();
        FieldDump dump(world, f);
        c->Reflect(dump);
        lines.push_back(f.str());
    }
    for (GameObject* child : go.children()) Describe(world, *child, lines);
}

// Every vertex and polygon of the baked mesh, in tile order.
std::vector<float> MeshShape(const NavMesh& mesh) {
    std::vector<float> shape;
    const dtNavMesh& d = mesh.detour();
    for (int i = 0; i < d.getMaxTiles(); ++i) {
        const dtMeshTile* tile = d.getTile(i);
        // A tile slot may be empty, and then has no header to read counts from.
        if (!tile || !tile->header) continue;
        // Three floats per vertex. The vertex indices of the polygons follow, so meshes with equal
        // points that are joined differently do not compare equal; such 16-bit indices fit a float
        // exactly.
        shape.insert(shape.end(), tile->verts, tile->verts + 3 * tile->header->vertCount);
        for (int p = 0; p < tile->header->polyCount; ++p)
            for (int v = 0; v < tile->polys[p].vertCount; ++v) shape.push_back(tile->polys[p].verts[v]);
    }
    return shape;
}

class BoxRowsTest : public testsupport::WorldTest {
protected:
    struct Loaded {
        std::vector<std::string> lines;
        std::vector<float> mesh;
    };
    // Describes the template's own tree, then places a copy in the world, because the bake needs a
    // live map. The result holds plain text and numbers and stays valid once that map is gone.
    Loaded Load(const std::shared_ptr<Template>& tmpl) {
        Loaded out;
        Describe(*world, *tmpl->root, out.lines);
        GameObject* map = world->Instantiate(*tmpl);
        auto& nav = world->Service<NavigationService>();
        nav.BakeMap(*map);
        // Without a mesh the list stays empty. The test rules that out on its own, as two empty
        // lists would compare equal.
        if (nav.mesh()) out.mesh = MeshShape(*nav.mesh());
        // The map is destroyed and a frame is run before returning, so that the next Load does not
        // bake with this one still in the world.
        world->Destroy(map);
        StepFrames(1);
        return out;
    }
};

TEST_F(BoxRowsTest, ShippedChaptersLoadAsTheyWouldWrittenInFull) {
    for (const char* name : {"maps/Chapter1", "maps/Chapter2", "maps/Chapter3"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(SHIVERHALL_CONTENT_DIR) + "/templates/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        const Json doc = Json::parse(text.str());
        // A chapter without box kinds would make the comparison prove nothing, so it fails here.
        ASSERT_TRUE(doc.contains("boxKinds")) << "the chapter is written with rows of boxes";
        const std::string full = ExpandBoxRows(doc).dump();
        // The expansion must leave no "boxes" key behind, otherwise both sides would still depend
        // on rows.
        ASSERT_EQ(full.find("\"boxes\""), std::string::npos);

        ContentErrors errors;
        auto& lib = world->Service<ContentLibrary>();
        auto asWritten = lib.GetTemplate(name, errors);
        // Loaded under the same name as the shipped chapter, so that a difference in the lines
        // comes from the content.
        auto inFull = lib.LoadTemplateFromBytes(full, name, "full.json", errors);
        ASSERT_TRUE(asWritten && inFull) << errors.ToString();

        const Loaded a = Load(asWritten), b = Load(inFull);
        // Equal counts are settled first, which keeps the index below within both lists. The loop
        // then stops at the first line that differs.
        ASSERT_EQ(a.lines.size(), b.lines.size());
        for (size_t i = 0; i < a.lines.size(); ++i) ASSERT_EQ(a.lines[i], b.lines[i]) << "line " << i;
        ASSERT_FALSE(a.mesh.empty());
        // Compared as a bool, so that a failure prints one sentence and not two long lists of
        // floats.
        EXPECT_TRUE(a.mesh == b.mesh) << "the navigation mesh differs";
    }
}

}  // namespace
