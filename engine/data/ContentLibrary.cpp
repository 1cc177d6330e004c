/*
 * Turns content files into templates, assets and scenes. Parsed documents, templates and recipes
 * are cached together with the faults they gave, so a later request repeats the same result and
 * errors without loading again. Entry points such as GetTemplate run inside Contained; the
 * functions below them return null with a whyNot text, and the caller decides whether that still
 * needs an error line. Templates, scenes and pieces are all read by SceneReader, which is given
 * this library, so loads can nest; marks on the cached entries stop reference cycles. Changing the
 * source drops the caches.
 */
#include "engine/data/ContentLibrary.h"

#include "engine/base/Debug.h"
#include "engine/data/FieldReader.h"

#ifndef SHIVERHALL_CONTENT_DIR
// Used when the build sets no directory; being relative, it depends on the working directory.
#define SHIVERHALL_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

std::string TemplateFile(std::string_view name) { return "templates/" + std::string(name) + ".json"; }
std::string SceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

// Every entry point ends here on an unexpected exception (out of memory, say): the content is
// reported as unloadable instead of the exception leaving the loader.
template <class R, class F>
R Contained(ContentErrors& errors, std::string_view file, R failed, F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        errors.Add(file, "", std::string("cannot be loaded: ") + e.what());
    } catch (...) {
        errors.Add(file, "", "cannot be loaded");
    }
    return failed;
}

}  // namespace

ContentLibrary::ContentLibrary(World& world)
    : world_(world), source_(std::make_shared<DirectorySource>(SHIVERHALL_CONTENT_DIR)) {}

ContentLibrary::~ContentLibrary() = default;

void ContentLibrary::SetSource(std::shared_ptr<const ContentSource> source) {
    // A null source is replaced by a default MemorySource, so the code below can use source_
    // without testing it.
    source_ = source ? std::move(source) : std::make_shared<MemorySource>();
    Forget();
}

void ContentLibrary::SetRoot(const std::filesystem::path& dir) { SetSource(std::make_shared<DirectorySource>(dir)); }

// Drops everything derived from the source. It must not run during a load, because LoadTemplate
// and LoadRecipe hold references into these maps. Templates and assets already handed out live on
// through their shared pointers.
void ContentLibrary::Forget() {
    docs_.clear();
    templates_.clear();
    templateStack_.clear();
    indexed_ = false;
    indexErrors_.Clear();
    recipes_.clear();
    recipeOrder_.clear();
    objectOrigins_.clear();
    componentOrigins_.clear();
}

// ---------------------------------------------------------------- documents

std::shared_ptr<const Json> ContentLibrary::Document(const std::string& file, std::string& whyNot,
                                                     ContentErrors& errors) {
    auto it = docs_.find(file);
    // Failed reads are cached like good ones, so a file that was absent is not looked for again
    // until Forget.
    if (it == docs_.end()) {
        DocEntry entry;
        std::string why;
        if (std::optional<std::string> bytes = source_->Read(file, why)) {
            entry.doc = ParseContentJson(*bytes, file, entry.errors);
            // Callers compare against this exact text to tell a file whose faults are already
            // listed from one that could not be read and still needs a line. Change it here and
            // there together.
            if (!entry.doc) entry.whyNot = "it has errors";
        } else {
            entry.whyNot = why;
        }
        it = docs_.emplace(file, std::move(entry)).first;
    }
    // Added on every call, cached or not, so each caller's list is complete; a list that already
    // holds the lines ignores them.
    errors.Append(it->second.errors);
    whyNot = it->second.whyNot;
    return it->second.doc;
}

// ---------------------------------------------------------------- templates

std::shared_ptr<Template> ContentLibrary::GetTemplate(std::string_view name, ContentErrors& errors) {
    return Contained(errors, TemplateFile(name), std::shared_ptr<Template>(), [&] {
        std::string whyNot;
        auto t = LoadTemplate(name, whyNot, errors);
        // A template with faults has listed them already.
        if (!t && whyNot.find(" has errors") == std::string::npos) errors.Add(TemplateFile(name), "", whyNot);
        return t;
    });
}

// The result is not entered in templates_: other content cannot refer to it by name,
// LoadedTemplates leaves it out, and a second call builds a second template.
std::shared_ptr<Template> ContentLibrary::LoadTemplateFromBytes(std::string_view bytes, std::string_view name,
                                                                std::string_view file, ContentErrors& errors) {
    return Contained(errors, file, std::shared_ptr<Template>(), [&]() -> std::shared_ptr<Template> {
        auto doc = ParseContentJson(bytes, file, errors);
        if (!doc) return nullptr;
        return BuildTemplate(*doc, std::string(name), std::string(file), errors);
    });
}

std::shared_ptr<Template> ContentLibrary::LoadTemplate(std::string_view name, std::string& whyNot,
                                                       ContentErrors& errors) {
    // The name is about to become part of a file path, so it is checked before anything is read or
    // cached.
    if (!IsSafeContentName(name)) {
        whyNot = "not a template name: " + QuoteContent(name);
        return nullptr;
    }
    auto it = templates_.find(name);
    if (it != templates_.end()) {
        TemplateEntry& e = it->second;
        // An entry still loading belongs to a call further up the stack. If A refers to B and B to
        // A, the stack holds A and B and the message ends "A -> B -> A".
        if (e.state == LoadState::Loading) {
            std::string chain;
            for (const std::string& n : templateStack_) chain += n + " -> ";
            whyNot = "template reference cycle: " + chain + std::string(name);
            return nullptr;
        }
        errors.Append(e.errors);
        whyNot = e.whyNot;
        return e.tmpl;
    }
    // std::map keeps the entry in place while nested loads add theirs.
    TemplateEntry& e = templates_.emplace(std::string(name), TemplateEntry{}).first->second;
    templateStack_.emplace_back(name);
    std::string file = TemplateFile(name);
    std::string why;
    auto doc = Document(file, why, e.errors);
    if (!doc) {
        // GetTemplate looks for " has errors" in this text to avoid a second line for a fault
        // already listed; an unknown template has no line yet and so gets one there.
        e.whyNot = why == "it has errors" ? "template " + QuoteContent(name) + " has errors"
                                          : "unknown template " + QuoteContent(name) + " (" + file + ": " + why + ")";
    } else {
        e.tmpl = BuildTemplate(*doc, std::string(name), file, e.errors);
        if (!e.tmpl) e.whyNot = "template " + QuoteContent(name) + " has errors";
    }
    // A failure is kept as well: later calls get null with the same reason and the same faults.
    e.state = LoadState::Loaded;
    templateStack_.pop_back();
    errors.Append(e.errors);
    whyNot = e.whyNot;
    return e.tmpl;
}

std::shared_ptr<Template> ContentLibrary::BuildTemplate(const Json& doc, const std::string& name,
                                                        const std::string& file, ContentErrors& errors) {
    std::shared_ptr<Template> t = world_.CreateTemplate(name);
    GameObject* root = t->root.get();
    SceneReader reader(world_, *this, *this, errors, budget_);
    reader.ReadFile(doc, file, nullptr, root, true);
    // Components are checked only after a read without faults, since a half-read tree would give
    // misleading follow-up errors.
    if (!reader.failed()) reader.CheckComponents();
    if (reader.failed()) {
        world_.Destroy(root);
        return nullptr;
    }
    // Recorded only on success, so the tree destroyed above leaves no entries. Content checks use
    // these origins to place their faults.
    for (const auto& [h, origin] : reader.objectOrigins()) objectOrigins_[h] = origin;
    for (const auto& [h, origin] : reader.componentOrigins()) componentOrigins_[h] = origin;
    return t;
}

std::vector<std::pair<std::string, std::shared_ptr<Template>>> ContentLibrary::LoadedTemplates() const {
    std::vector<std::pair<std::string, std::shared_ptr<Template>>> out;
    for (const auto& [name, e] : templates_)
        if (e.tmpl) out.emplace_back(name, e.tmpl);
    return out;
}

// ---------------------------------------------------------------- assets

void ContentLibrary::EnsureIndex() {
    if (indexed_) return;
    // Set before the work, so the files are indexed once even when some have faults. Those faults
    // wait in indexErrors_, and each caller appends them to its own list.
    indexed_ = true;
    for (const std::string& file : source_->List("assets")) {
        std::string why;
        auto doc = Document(file, why, indexErrors_);
        if (!doc) {
            // Parse faults were already added by Document; only a file that could not be read
            // needs a line here.
            if (why != "it has errors") indexErrors_.Add(file, "", why);
            continue;
        }
        if (!doc->is_object() || !doc->contains("assets") || !(*doc)["assets"].is_array()) {
            indexErrors_.Add(file, "", "expected an object {\"assets\": [recipes]}");
            continue;
        }
        for (auto it = doc->begin(); it != doc->end(); ++it)
            if (it.key() != "assets" && !IsCommentKey(it.key()))
                indexErrors_.Add(file, JsonChild("", it.key()), "unknown key " + QuoteContent(it.key()) + " of an asset file");
        const Json& list = (*doc)["assets"];
        for (size_t i = 0; i < list.size(); ++i) {
            std::string path = JsonChild("/assets", i);
            const Json& r = list[i];
            auto kind = r.is_object() ? r.find("kind") : r.end();
            auto name = r.is_object() ? r.find("name") : r.end();
            // The object test comes first, so the end() iterators standing in for a non-object are
            // not dereferenced.
            if (!r.is_object() || kind == r.end() || !kind->is_string() || name == r.end() || !name->is_string() ||
                name->get_ref<const std::string&>().empty()) {
                indexErrors_.Add(file, path, "an asset recipe is {\"kind\": \"Material\", \"name\": \"DoorRed\", fields...}");
                continue;
            }
            const std::string& n = name->get_ref<const std::string&>();
            // Names are unique across all kinds, because a reference is looked up by name first
            // and its kind compared afterwards. The first declaration stays and the later one is
            // dropped with an error.
            if (auto prev = recipes_.find(n); prev != recipes_.end()) {
                indexErrors_.Add(file, JsonChild(path, "name"),
                                 "asset " + QuoteContent(n) + " is declared twice (first at " + prev->second.file +
                                     ": " + prev->second.path + ")");
                continue;
            }
            Recipe rec;
            rec.kind = kind->get<std::string>();
            rec.name = n;
            rec.file = file;
            rec.path = path;
            // Keeps the parsed file alive, because json points into it.
            rec.doc = doc;
            rec.json = &r;
            recipes_.emplace(n, std::move(rec));
            // Keeps the order of declaration for AssetRecipes, which the recipe map does not
            // promise.
            recipeOrder_.push_back(n);
        }
    }
}

// Lists kind and name without loading anything; faults inside a recipe appear only when GetAsset
// loads it.
std::vector<std::pair<std::string, std::string>> ContentLibrary::AssetRecipes(ContentErrors& errors) {
    return Contained(errors, "assets", std::vector<std::pair<std::string, std::string>>(), [&] {
        EnsureIndex();
        errors.Append(indexErrors_);
        std::vector<std::pair<std::string, std::string>> out;
        for (const std::string& n : recipeOrder_) out.emplace_back(recipes_.at(n).kind, n);
        return out;
    });
}

std::shared_ptr<Asset> ContentLibrary::GetAsset(std::string_view kind, std::string_view name, ContentErrors& errors) {
    return Contained(errors, "assets", std::shared_ptr<Asset>(), [&] {
        std::string whyNot;
        auto a = ResolveAsset(kind, name, whyNot, errors);
        if (!a && whyNot.find(" has errors") == std::string::npos) {
            // A wrong kind or a cycle is reported at the recipe itself. An unknown name has no
            // such place, so it goes under "assets".
            auto r = recipes_.find(name);
            errors.Add(r != recipes_.end() ? r->second.file : "assets", r != recipes_.end() ? r->second.path : "",
                       whyNot);
        }
        return a;
    });
}

std::shared_ptr<Asset> ContentLibrary::ResolveAsset(std::string_view kind, std::string_view name, std::string& whyNot,
                                                    ContentErrors& errors) {
    // Templates have a file each instead of a recipe, so they branch off before the index is
    // needed.
    if (kind == Template::Kind) return LoadTemplate(name, whyNot, errors);
    EnsureIndex();
    errors.Append(indexErrors_);
    auto it = recipes_.find(name);
    if (it == recipes_.end()) {
        whyNot = "unknown asset " + QuoteContent(name) + " (no recipe in assets/)";
        return nullptr;
    }
    Recipe& r = it->second;
    // Asking for a Template-like name is not enough: if DoorRed is a Material and another kind is
    // wanted, the result is null and the reason names both kinds.
    if (r.kind != kind) {
        whyNot = "asset " + QuoteContent(name) + " is a " + r.kind + ", not a " + std::string(kind);
        return nullptr;
    }
    return LoadRecipe(r, whyNot, errors);
}

std::shared_ptr<Asset> ContentLibrary::LoadRecipe(Recipe& r, std::string& whyNot, ContentErrors& errors) {
    // Still set means this recipe was reached again while its own fields were being read.
    if (r.loading) {
        whyNot = "asset reference cycle through " + QuoteContent(r.name);
        return nullptr;
    }
    // Started stays set after a failure, so a recipe is tried once and later calls reuse its asset
    // or its stored errors.
    if (!r.started) {
        r.started = true;
        r.loading = true;
        bool failed = false;
        // The context takes a pointer, so it gets a local copy and budget_ stays whole for the
        // next recipe.
        size_t budget = budget_;
        LoadContext ctx;
        ctx.assets = this;
        ctx.errors = &r.errors;
        // This function does not set the flag directly; faults reported through the context do,
        // and the steps below test it.
        ctx.failed = &failed;
        ctx.file = r.file;
        ctx.budget = &budget;
        std::shared_ptr<Asset> asset = AssetRegistry::Get().Create(r.kind);
        if (!asset) {
            ctx.Error(JsonChild(r.path, "kind"), "unknown asset kind " + QuoteContent(r.kind));
        } else {
            asset->name = r.name;
            // EnsureIndex has already used these two keys, so they are named here as known.
            FieldReader reader(ctx, *r.json, r.path, r.kind, {"kind", "name"});
            try {
                asset->Reflect(reader);
            } catch (const std::exception& e) {
                ctx.Error(r.path, r.kind + " fields cannot be read: " + e.what());
            }
            reader.ReportUnknown();
            if (!failed) {
                std::string why;
                try {
                    // Called only when the fields were read without fault. An empty answer means
                    // the asset accepts them; other text is the reason it does not.
                    why = asset->OnLoaded();
                } catch (const std::exception& e) {
                    why = std::string("OnLoaded failed: ") + e.what();
                }
                if (!why.empty()) ctx.Error(r.path, why);
            }
        }
        // A faulty asset is dropped, so a null r.asset is what marks failure below and in every
        // later call.
        if (!failed) r.asset = std::move(asset);
        r.loading = false;
    }
    errors.Append(r.errors);
    if (!r.asset) whyNot = "asset " + QuoteContent(r.name) + " has errors";
    return r.asset;
}

// ---------------------------------------------------------------- scenes

GameObject* ContentLibrary::StagingRoot() {
    // Made on first use, and again if its root has gone. Scene and piece checks share it, so each
    // must empty it when done.
    if (!staging_ || !staging_->root) staging_ = world_.CreateTemplate("(content staging)");
    return staging_->root.get();
}

void ContentLibrary::DiscardStaged() {
    GameObject* root = StagingRoot();
    // The list of children is copied, so destroying them cannot upset the loop.
    std::vector<GameObject*> kids = root->children();
    for (GameObject* k : kids) world_.Destroy(k);
}

bool ContentLibrary::BuildSceneDoc(const Json& doc, const std::string& file, bool live, ContentErrors& errors) {
    // First in template space, where nothing runs, so a refused file leaves no trace and
    // CheckFields sees every reference linked.
    {
        SceneReader check(world_, *this, *this, errors, budget_);
        check.ReadFile(doc, file, StagingRoot(), nullptr, false);
        if (!check.failed()) check.CheckComponents();
        // Emptied on success and failure alike, before the result is looked at.
        DiscardStaged();
        if (check.failed()) return false;
    }
    if (!live) return true;
    // Holds activation back until the whole scene is read. The guard below resumes it on every way
    // out, exceptions included.
    world_.SuspendActivation();
    struct Resume {
        World& w;
        ~Resume() { w.ResumeActivation(); }
    } resume{world_};
    // The same document has just passed the check, so faults here are not expected, but they are
    // still passed on and fail the build.
    ContentErrors unexpected;
    SceneReader build(world_, *this, *this, unexpected, budget_);
    build.ReadFile(doc, file, nullptr, nullptr, false);
    errors.Append(unexpected);
    return !build.failed();
}

bool ContentLibrary::BuildScene(std::string_view name, ContentErrors& errors) {
    std::string file = SceneFile(name);
    return Contained(errors, file, false, [&] {
        if (!IsSafeContentName(name)) {
            errors.Add(file, "", "not a scene name");
            return false;
        }
        std::string why;
        auto doc = Document(file, why, errors);
        if (!doc) {
            if (why != "it has errors") errors.Add(file, "", why);
            return false;
        }
        return BuildSceneDoc(*doc, file, true, errors);
    });
}

bool ContentLibrary::BuildSceneFromBytes(std::string_view bytes, std::string_view file, ContentErrors& errors) {
    return Contained(errors, file, false, [&] {
        // Parsed on every call; only documents read from the source are cached.
        auto doc = ParseContentJson(bytes, file, errors);
        return doc && BuildSceneDoc(*doc, std::string(file), true, errors);
    });
}

std::shared_ptr<const Json> ContentLibrary::SceneDocument(std::string_view name, const std::string& file,
                                                          ContentErrors& errors) {
    std::string why;
    // A refused name leaves why empty, which the next line takes as the sign to report the name
    // instead of a read failure.
    auto doc = IsSafeContentName(name) ? Document(file, why, errors) : nullptr;
    if (!doc && why != "it has errors") errors.Add(file, "", why.empty() ? "not a scene name" : why);
    return doc;
}

// Builds the scene under the staging root and throws it away, so nothing of it goes live.
bool ContentLibrary::CheckScene(std::string_view name, ContentErrors& errors) {
    std::string file = SceneFile(name);
    return Contained(errors, file, false, [&] {
        auto doc = SceneDocument(name, file, errors);
        return doc && BuildSceneDoc(*doc, file, false, errors);
    });
}

// Unlike CheckScene, this keeps the objects, under the root of the returned template, and records
// their origins so content checks can run on them. Nothing goes live here either.
std::shared_ptr<Template> ContentLibrary::StageScene(std::string_view name, ContentErrors& errors) {
    std::string file = SceneFile(name);
    return Contained(errors, file, std::shared_ptr<Template>(), [&]() -> std::shared_ptr<Template> {
        auto doc = SceneDocument(name, file, errors);
        if (!doc) return nullptr;
        std::shared_ptr<Template> t = world_.CreateTemplate("scenes/" + std::string(name));
        SceneReader reader(world_, *this, *this, errors, budget_);
        reader.ReadFile(*doc, file, t->root.get(), nullptr, false);
        if (!reader.failed()) reader.CheckComponents();
        if (reader.failed()) return nullptr;
        for (const auto& [h, origin] : reader.objectOrigins()) objectOrigins_[h] = origin;
        for (const auto& [h, origin] : reader.componentOrigins()) componentOrigins_[h] = origin;
        return t;
    });
}

// Takes the file path as the source lists it, not a bare name as the scene functions do.
bool ContentLibrary::CheckPiece(std::string_view fileView, ContentErrors& errors) {
    std::string file(fileView);
    return Contained(errors, file, false, [&] {
        std::string why;
        auto doc = Document(file, why, errors);
        if (!doc) {
            if (why != "it has errors") errors.Add(file, "", why);
            return false;
        }
        SceneReader check(world_, *this, *this, errors, budget_);
        check.ReadFile(*doc, file, StagingRoot(), nullptr, true);
        if (!check.failed()) check.CheckComponents();
        DiscardStaged();
        return !check.failed();
    });
}

std::vector<std::string> ContentLibrary::BuildListNames(ContentErrors& errors) {
    return Contained(errors, kBuildListFile, std::vector<std::string>(), [&] {
        std::vector<std::string> names;
        std::string why;
        auto doc = Document(kBuildListFile, why, errors);
        if (!doc) {
            if (why != "it has errors") errors.Add(kBuildListFile, "", why);
            return names;
        }
        auto scenes = doc->is_object() ? doc->find("scenes") : doc->end();
        // The object test comes first here too, before the iterator is used. An empty list is
        // refused, so an empty result from this function always means a fault.
        if (!doc->is_object() || scenes == doc->end() || !scenes->is_array() || scenes->empty()) {
            errors.Add(kBuildListFile, "", "expected {\"scenes\": [\"Loading\", \"Game\", ...]} with at least one scene");
            return names;
        }
        for (auto it = doc->begin(); it != doc->end(); ++it)
            if (it.key() != "scenes" && !IsCommentKey(it.key()))
                errors.Add(kBuildListFile, JsonChild("", it.key()), "unknown key " + QuoteContent(it.key()) + " of the build list");
        bool ok = true;
        for (size_t i = 0; i < scenes->size(); ++i) {
            const Json& s = (*scenes)[i];
            std::string path = JsonChild("/scenes", i);
            if (!s.is_string() || !IsSafeContentName(s.get_ref<const std::string&>())) {
                errors.Add(kBuildListFile, path, "expected a scene name, got " + DescribeJson(s));
                ok = false;
                continue;
            }
            std::string sceneWhy;
            ContentErrors ignored;  // the scene's own faults are reported when it is checked
            // A scene that can be read but has errors still counts as known here; only one that
            // cannot be read makes the list fail.
            if (!Document(SceneFile(s.get<std::string>()), sceneWhy, ignored) && sceneWhy != "it has errors") {
                errors.Add(kBuildListFile, path, "unknown scene " + QuoteContent(s.get<std::string>()) + " (" +
                                                     SceneFile(s.get<std::string>()) + ": " + sceneWhy + ")");
                ok = false;
                continue;
            }
            names.push_back(s.get<std::string>());
        }
        // All or nothing: leaving out one bad entry would shift the position of every scene after
        // it.
        if (!ok) names.clear();
        return names;
    });
}

std::vector<World::SceneBuilder> ContentLibrary::LoadBuildList(ContentErrors& errors) {
    std::vector<std::string> names = BuildListNames(errors);
    bool ok = !names.empty();
    // CheckScene stands left of the &&, so the remaining scenes are still checked after one fails
    // and all their faults are listed.
    for (const std::string& n : names) ok = CheckScene(n, errors) && ok;
    std::vector<World::SceneBuilder> builders;
    // One faulty scene is enough to return no builders at all.
    if (!ok) return builders;
    // Each builder keeps only the scene's name and asks the world it is given for the library, so
    // it uses whatever source is set when it runs. It has no caller to return errors to, so they
    // go to the log.
    for (const std::string& n : names)
        builders.push_back([n](World& w) {
            ContentErrors e;
            w.Service<ContentLibrary>().BuildScene(n, e);
            for (const std::string& line : e.lines()) Debug::LogError(line);
        });
    return builders;
}

// ---------------------------------------------------------------- origins

const ContentOrigin* ContentLibrary::OriginOf(const GameObject& go) const {
    auto it = objectOrigins_.find(go.handle());
    return it == objectOrigins_.end() ? nullptr : &it->second;
}

const ContentOrigin* ContentLibrary::OriginOf(const Component& c) const {
    // Same rules as for objects, with handles looked up in the components' own map.
    auto it = componentOrigins_.find(c.handle());
    return it == componentOrigins_.end() ? nullptr : &it->second;
}

}  // namespace engine
