#pragma once
// Builds the objects of one parsed scene, template or piece file into the world: objects,
// components and their fields, includes with overrides, then the references, which resolve
// inside the file (see docs/scene-format.md). Every fault is reported; the caller decides
// what a failed build means (a refused file is built in template space and thrown away).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/LoadContext.h"
#include "engine/scene/World.h"

namespace engine {

/// Deepest chain of includes a file may start.
inline constexpr size_t kMaxIncludeDepth = 16;

/// Parsed content files by path; implemented by the content library (which caches them).
class ContentDocuments {
public:
    virtual ~ContentDocuments() = default;
    /// The parsed file, or nullptr with why not; its parse faults go to errors.
    virtual std::shared_ptr<const Json> Document(const std::string& file, std::string& whyNot,
                                                 ContentErrors& errors) = 0;
};

/// Where an object or component was declared.
struct ContentOrigin {
    /// The content path ("pieces/Door.json") and the JSON pointer inside it.
    std::string file;
    std::string path;
};

/// Builds one file's objects (and the pieces it includes) into the world.
class SceneReader {
public:
    /// `budget`: how many objects, components and array elements this load may make.
    SceneReader(World& world, ContentDocuments& documents, AssetResolver& assets, ContentErrors& errors,
                size_t budget = LoadContext::kContentBudget);

    /// Builds the file's root entries as new objects under parent (nullptr: scene roots), or,
    /// when `onto` is given, applies its single root entry to that existing object. With
    /// singleRoot the file must hold exactly one root entry. Returns the roots built.
    std::vector<GameObject*> ReadFile(const Json& doc, const std::string& file, GameObject* parent, GameObject* onto,
                                      bool singleRoot);
    /// Runs CheckFields of every component built and reports its text at the component's path.
    void CheckComponents();
    /// True once any fault was found.
    bool failed() const { return failed_; }
    /// Where each object and component built came from, by handle.
    const std::vector<std::pair<Handle, ContentOrigin>>& objectOrigins() const { return objectOrigins_; }
    /// The same for components.
    const std::vector<std::pair<Handle, ContentOrigin>>& componentOrigins() const { return componentOrigins_; }

private:
    struct Scope {
        LoadContext ctx;
        std::vector<GameObject*> roots;
        std::vector<PendingLink> links;
        Json boxKinds = Json::object();     // the file's sound "boxKinds"
        std::set<std::string> faultyKinds;  // reported at the kind; their rows are skipped
    };
    struct Built {
        Handle handle;
        std::string file;
        std::string path;
        std::string site;
    };

    GameObject* ReadObject(const Json& e, const std::string& path, GameObject* parent, GameObject* onto, Scope& scope);
    GameObject* ReadInclude(const Json& e, const std::string& path, GameObject* parent, GameObject* onto,
                            Scope& scope);
    void ReadBoxKinds(const Json& kinds, Scope& scope);
    void ReadChildren(const Json& kids, const std::string& path, GameObject* parent, Scope& scope);
    void ReadBoxRows(const Json& e, const std::string& path, GameObject* parent, Scope& scope);
    void ReadComponent(const Json& e, const std::string& path, GameObject* go, Scope& scope);
    void ReadCommonKeys(const Json& e, const std::string& path, GameObject* go, Scope& scope);
    void ReadTransform(const Json& t, const std::string& path, GameObject* go, Scope& scope);
    void ApplyOverrides(const Json& overrides, const std::string& path, GameObject* root, Scope& scope);
    void Link(Scope& scope);
    /// The object a reference's object part names, or nullptr.
    GameObject* FindInScope(const Scope& scope, const std::string& objectPath) const;

    World& world_;
    ContentDocuments& documents_;
    AssetResolver& assets_;
    ContentErrors& errors_;
    bool failed_ = false;
    size_t budget_ = LoadContext::kContentBudget;
    std::vector<std::string> fileStack_;
    std::string site_;
    std::vector<Built> built_;
    std::vector<std::pair<Handle, ContentOrigin>> objectOrigins_;
    std::vector<std::pair<Handle, ContentOrigin>> componentOrigins_;
};

}  // namespace engine
