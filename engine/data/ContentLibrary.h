#pragma once
// The content of a world: templates, assets and scenes read from content/ (see
// docs/scene-format.md). A world service, so scene builders and game code reach it with
// world.Service<ContentLibrary>(). Each template and asset is loaded once and shared; a file
// with any fault is refused whole, with every fault listed as "file: JSON path: reason".
//
// Nothing here throws: every entry point reports into a ContentErrors and returns
// nullptr / false / an empty list when the content is broken.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/data/ContentErrors.h"
#include "engine/data/ContentJson.h"
#include "engine/data/ContentSource.h"
#include "engine/data/SceneReader.h"
#include "engine/scene/World.h"

namespace engine {

/// The build list: content/scenes/build.json.
inline constexpr const char* kBuildListFile = "scenes/build.json";

/// Templates, assets and scenes of one world, loaded from its content source.
class ContentLibrary final : public WorldService, private ContentDocuments, private AssetResolver {
public:
    /// Reads from the content folder of the build (SHIVERHALL_CONTENT_DIR) until told otherwise.
    explicit ContentLibrary(World& world);
    ~ContentLibrary() override;

    /// Reads content from this source from now on and forgets what was cached from the last.
    void SetSource(std::shared_ptr<const ContentSource> source);
    /// Reads content from a folder on disk from now on.
    void SetRoot(const std::filesystem::path& dir);
    /// Where content is read from now.
    const ContentSource& source() const { return *source_; }
    /// How many objects, components and array elements one file's load may make (includes
    /// multiply content); more is refused.
    void SetLoadBudget(size_t units) { budget_ = units; }

    // --- templates ---
    /// The template content/templates/<name>.json, loaded on first use, then shared; nullptr
    /// when it is missing or has faults (all reported).
    std::shared_ptr<Template> GetTemplate(std::string_view name, ContentErrors& errors);
    /// Builds a template from a buffer (not cached); `file` names it in error lines.
    std::shared_ptr<Template> LoadTemplateFromBytes(std::string_view bytes, std::string_view name,
                                                    std::string_view file, ContentErrors& errors);
    /// Every template loaded so far without faults, by name.
    std::vector<std::pair<std::string, std::shared_ptr<Template>>> LoadedTemplates() const;

    // --- assets ---
    /// The asset of that kind and name (a recipe in content/assets/, or a template), shared.
    std::shared_ptr<Asset> GetAsset(std::string_view kind, std::string_view name, ContentErrors& errors);
    /// The same, typed: GetAsset<Material>("DoorRed", errors).
    template <class T>
    AssetRef<T> GetAsset(std::string_view name, ContentErrors& errors) {
        return AssetRef<T>(std::dynamic_pointer_cast<T>(GetAsset(T::Kind, name, errors)));
    }
    /// (kind, name) of every recipe under content/assets/, in file order.
    std::vector<std::pair<std::string, std::string>> AssetRecipes(ContentErrors& errors);

    // --- scenes ---
    /// Builds content/scenes/<name>.json into the world's live scene; activation runs once
    /// everything is built and linked. Builds nothing and returns false when it has faults.
    bool BuildScene(std::string_view name, ContentErrors& errors);
    /// The same from a buffer; `file` names it in error lines (the fuzzing entry).
    bool BuildSceneFromBytes(std::string_view bytes, std::string_view file, ContentErrors& errors);
    /// Loads the scene as BuildScene would, without leaving anything in the world.
    bool CheckScene(std::string_view name, ContentErrors& errors);
    /// The scene built as a template for content checks: its root objects become children of
    /// the template's root, nothing runs, and origins point into the scene file. nullptr when it
    /// has faults (all reported).
    std::shared_ptr<Template> StageScene(std::string_view name, ContentErrors& errors);
    /// Loads a piece file (a content path, "pieces/Door.json") on its own, leaving nothing.
    bool CheckPiece(std::string_view file, ContentErrors& errors);
    /// The scene names of content/scenes/build.json, in build order (index 0: the loading scene).
    std::vector<std::string> BuildListNames(ContentErrors& errors);
    /// Builders for World::SetScenes, one per build-list scene, after checking every scene;
    /// empty when anything is broken.
    std::vector<World::SceneBuilder> LoadBuildList(ContentErrors& errors);

    // --- where things came from (for content rules) ---
    /// The file and JSON path that declared a template object or component, or nullptr.
    const ContentOrigin* OriginOf(const GameObject& go) const;
    /// The same for a template component.
    const ContentOrigin* OriginOf(const Component& c) const;

private:
    struct DocEntry {
        std::shared_ptr<const Json> doc;
        std::string whyNot;
        ContentErrors errors;
    };
    enum class LoadState { Loading, Loaded };
    struct TemplateEntry {
        LoadState state = LoadState::Loading;
        std::shared_ptr<Template> tmpl;
        std::string whyNot;
        ContentErrors errors;
    };
    struct Recipe {
        std::string kind;
        std::string name;
        std::string file;
        std::string path;
        std::shared_ptr<const Json> doc;   // keeps `json` alive
        const Json* json = nullptr;
        bool started = false;
        bool loading = false;
        std::shared_ptr<Asset> asset;
        ContentErrors errors;
    };

    std::shared_ptr<const Json> Document(const std::string& file, std::string& whyNot, ContentErrors& errors) override;
    std::shared_ptr<Asset> ResolveAsset(std::string_view kind, std::string_view name, std::string& whyNot,
                                        ContentErrors& errors) override;
    std::shared_ptr<Template> LoadTemplate(std::string_view name, std::string& whyNot, ContentErrors& errors);
    std::shared_ptr<Template> BuildTemplate(const Json& doc, const std::string& name, const std::string& file,
                                            ContentErrors& errors);
    std::shared_ptr<Asset> LoadRecipe(Recipe& r, std::string& whyNot, ContentErrors& errors);
    void EnsureIndex();
    bool BuildSceneDoc(const Json& doc, const std::string& file, bool live, ContentErrors& errors);
    // The scene file's document, or nullptr with the reason reported (a bad name, an unreadable file).
    std::shared_ptr<const Json> SceneDocument(std::string_view name, const std::string& file, ContentErrors& errors);
    GameObject* StagingRoot();
    void DiscardStaged();
    void Forget();

    World& world_;
    std::shared_ptr<const ContentSource> source_;
    std::map<std::string, DocEntry, std::less<>> docs_;
    std::map<std::string, TemplateEntry, std::less<>> templates_;
    std::vector<std::string> templateStack_;
    bool indexed_ = false;
    ContentErrors indexErrors_;
    std::map<std::string, Recipe, std::less<>> recipes_;
    std::vector<std::string> recipeOrder_;
    std::shared_ptr<Template> staging_;
    size_t budget_ = LoadContext::kContentBudget;
    std::unordered_map<Handle, ContentOrigin> objectOrigins_;
    std::unordered_map<Handle, ContentOrigin> componentOrigins_;
};

}  // namespace engine
