/*
 * Builds game objects and components from the JSON of a content file, following its includes.
 * ReadFile checks the top level, reads the box kinds, builds the objects depth first and links the
 * references last, when their targets exist. Each file gets its own Scope, so references and box
 * kinds stay within that file, while the budget, the include stack and the failed flag are shared
 * by the whole load. Most faults are reported and reading goes on, so one load can show several.
 * CheckComponents is a separate pass over the components that ReadFile recorded, so it belongs
 * after it.
 */
#include "engine/data/SceneReader.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/data/BoxRows.h"
#include "engine/data/ContentSource.h"
#include "engine/data/FieldOverride.h"
#include "engine/data/FieldReader.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {
namespace {

// '/' and ':' separate the parts of references and override keys, so a name holding one could not
// be addressed. '#' is allowed, because ParseRefText looks for it only after the colon.
bool IsValidObjectName(const std::string& n) {
    return !n.empty() && n.find('/') == std::string::npos && n.find(':') == std::string::npos;
}

const char* kNameRule = "an object needs a \"name\": a non-empty string without '/' or ':'";

bool OneOf(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

const char* ArgKindText(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::Bool: return "a bool";
        case ArgKind::String: return "a string";
    }
    return "?";
}

// "Room/Door:Items#1" -> object "Room/Door", type "Items", index 1.
struct RefText {
    std::string object;
    // Empty when the text names no type; the link functions then choose a component themselves.
    std::string type;
    size_t index = 0;
    // Only affects how messages show the type: "Items" and "Items#0" both mean index 0.
    bool hasIndex = false;
};

// Splits at the first ':' and then at the first '#' after it. For "Room/Door:Items#1" the colon is
// at 9, the object is "Room/Door", the rest is "Items#1" and the index 1. Without a colon the
// whole text is the object. On false, out may be partly filled and must not be used.
bool ParseRefText(const std::string& text, RefText& out) {
    size_t colon = text.find(':');
    out.object = text.substr(0, colon);
    if (out.object.empty()) return false;
    size_t start = 0;
    // Refuses empty path segments. The test is <= so that a trailing slash is caught: for "Room/"
    // start becomes 5, the size, and the last segment is empty.
    while (start <= out.object.size()) {
        size_t slash = out.object.find('/', start);
        size_t end = slash == std::string::npos ? out.object.size() : slash;
        if (end == start) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (colon == std::string::npos) return true;
    std::string rest = text.substr(colon + 1);
    size_t hash = rest.find('#');
    out.type = rest.substr(0, hash);
    if (out.type.empty()) return false;
    if (hash != std::string::npos) {
        const char* b = rest.data() + hash + 1;
        const char* e = rest.data() + rest.size();
        auto [p, ec] = std::from_chars(b, e, out.index);
        // The whole text after '#' must be a number: "Items#" has no digits, "Items#1x" leaves a
        // rest, and a sign or an overflow is refused by from_chars.
        if (b == e || ec != std::errc() || p != e) return false;
        out.hasIndex = true;
    }
    return true;
}

// The nth component of the object that is of the registered type (or derives from it).
Component* NthOfType(const GameObject& go, const ComponentType& type, size_t n) {
    // n goes down only on a component of the type. With Items, Door, Items and n = 1, the first
    // Items takes n to 0, Door leaves it alone, and the second Items is returned.
    for (const auto& c : go.components())
        if (type.isInstance(*c) && n-- == 0) return c.get();
    return nullptr;
}

std::string TypeWithIndex(const RefText& r) { return r.type + (r.hasIndex ? "#" + std::to_string(r.index) : ""); }

// An override key: "Child/Path:Type#n.field[2].x" or "Child/Path:active".
struct OverrideKey {
    // The path below the included root, without the root's own name; empty means the root itself.
    std::string object;
    std::string property;   // active, tag, layer, name, position, rotation, scale
    RefText component;      // type and instance when a component field
    // Empty when the key names a property.
    std::vector<FieldStep> steps;
};

// Fills either property, or component and steps; Overlap and ApplyOverrides tell the two forms
// apart by whether property is empty. "Lamp:Light#1.points[2]" gives object "Lamp", type "Light",
// index 1, and the steps points and [2].
bool ParseOverrideKey(const std::string& key, OverrideKey& out) {
    size_t colon = key.find(':');
    if (colon == std::string::npos) return false;
    out.object = key.substr(0, colon);
    std::string rest = key.substr(colon + 1);
    // Compared with the whole rest, so a component field cannot be taken for a property: its key
    // has a dot after the type.
    if (OneOf(rest, {"active", "tag", "layer", "name", "position", "rotation", "scale"})) {
        out.property = rest;
        return true;
    }
    size_t dot = rest.find('.');
    if (dot == std::string::npos) return false;
    std::string type = rest.substr(0, dot);
    RefText r;
    // The "x:" stands in for an object so that ParseRefText accepts the text and parses "Type#n"
    // by the same rules as a reference. The real object path is in out.object.
    if (!ParseRefText("x:" + type, r)) return false;
    out.component = r;
    auto steps = ParseFieldPath(std::string_view(rest).substr(dot + 1));
    if (!steps) return false;
    out.steps = std::move(*steps);
    return true;
}

bool StepsEqual(const FieldStep& a, const FieldStep& b) { return a.name == b.name && a.index == b.index; }

// Two overrides that touch the same field, or one inside the other, would depend on order.
bool Overlap(const OverrideKey& a, const OverrideKey& b) {
    if (a.object != b.object) return false;
    // Two properties clash only if they are the same one. A property and a component field do not
    // clash, since one of the two strings is then empty.
    if (!a.property.empty() || !b.property.empty()) return a.property == b.property;
    // "Type" and "Type#0" compare equal here, as both have index 0.
    if (a.component.type != b.component.type || a.component.index != b.component.index) return false;
    // Comparing only the shorter length finds a field inside another: "points" and "points[2]"
    // share their one common step and overlap, while "points[1]" and "points[2]" differ at the
    // second.
    size_t n = std::min(a.steps.size(), b.steps.size());
    for (size_t i = 0; i < n; ++i)
        if (!StepsEqual(a.steps[i], b.steps[i])) return false;
    return true;
}

// "Child:active" and friends: the same rules as the keys of an object entry.
void ApplyProperty(LoadContext& ctx, const std::string& property, const Json& value, const std::string& path,
                   GameObject* target) {
    // ReadCommonKeys passes only active, tag and layer; the other properties come from override
    // keys. ParseOverrideKey lets no other name through, so there is no final else.
    if (property == "name") {
        if (value.is_string() && IsValidObjectName(value.get<std::string>())) target->name = value.get<std::string>();
        else ctx.Error(path, kNameRule);
    } else if (property == "active") {
        // The reader starts from the present value, so if it reports a mismatch and leaves v
        // alone, the object keeps what it had. The branches below do the same.
        bool v = target->activeSelf();
        FieldReader::ForValue(ctx, value, path).Field(nullptr, v);
        target->SetActive(v);
    } else if (property == "tag") {
        std::string v = target->tag;
        FieldReader::ForValue(ctx, value, path).Field(nullptr, v);
        target->tag = v;
    } else if (property == "layer") {
        int32_t v = target->layer;
        FieldReader::ForValue(ctx, value, path).Field(nullptr, v);
        // The range is checked after reading, and a layer outside it is reported without touching
        // the object.
        if (v < 0 || v > 31) ctx.Error(path, "layer must be from 0 to 31, got " + std::to_string(v));
        else target->layer = v;
    } else if (property == "rotation") {
        glm::quat q = target->transform.localRotation();
        FieldReader::ForValue(ctx, value, path).Field(nullptr, q);
        target->transform.SetLocalRotation(q);
    } else if (property == "position") {
        glm::vec3 v = target->transform.localPosition();
        FieldReader::ForValue(ctx, value, path).Field(nullptr, v);
        target->transform.SetLocalPosition(v);
    } else if (property == "scale") {
        glm::vec3 v = target->transform.localScale();
        FieldReader::ForValue(ctx, value, path).Field(nullptr, v);
        target->transform.SetLocalScale(v);
    }
}

// A reference being linked: its parsed text, the object it names and the ":Type" part.
struct LinkTarget {
    RefText ref;
    std::string shown;                    // the reference as written, for messages
    GameObject* object = nullptr;
    const ComponentType* type = nullptr;  // nullptr when the text names no type
};

bool ParseLinkText(const LoadContext& ctx, const PendingLink& link, LinkTarget& t) {
    // PendingLink keeps the text without its '@', which is put back so that messages show the
    // reference as the content wrote it.
    t.shown = QuoteContent("@" + link.text);
    if (ParseRefText(link.text, t.ref)) return true;
    ctx.Error(link.path, "malformed reference " + t.shown + " (write \"@Root/Child\" or \"@Root/Child:Type#n\")");
    return false;
}

bool FindLinkType(const LoadContext& ctx, const PendingLink& link, LinkTarget& t) {
    // Naming no type is valid: t.type stays nullptr, and RefComponent or BindingTarget picks the
    // first component that fits.
    if (t.ref.type.empty()) return true;
    t.type = ComponentRegistry::Get().Find(t.ref.type);
    if (t.type) return true;
    ctx.Error(link.path, "unknown component type " + QuoteContent(t.ref.type) + " in reference " + t.shown);
    return false;
}

// The component "Type#n" names on the target object, or nullptr (reported).
Component* NamedComponent(const LoadContext& ctx, const PendingLink& link, const LinkTarget& t) {
    Component* c = NthOfType(*t.object, *t.type, t.ref.index);
    if (!c)
        ctx.Error(link.path, "dangling reference " + t.shown + ": " + QuoteContent(t.ref.object) + " has no " +
                                 TypeWithIndex(t.ref));
    return c;
}

// The component a Ref field gets: the named one, else the object's first that the field accepts.
Component* RefComponent(const LoadContext& ctx, const PendingLink& link, const LinkTarget& t) {
    const RefSlot& slot = link.slot;
    if (t.type) {
        Component* c = NamedComponent(ctx, link, t);
        // A null c was already reported by NamedComponent, so only a component of the wrong type
        // gets a message here.
        if (c && !slot.accepts(c)) {
            ctx.Error(link.path, t.shown + " is a " + c->typeName() + "; the field wants a " + slot.typeName);
            return nullptr;
        }
        return c;
    }
    // Without a type the field's own type decides, and the first match in the object's component
    // order wins.
    for (const auto& each : t.object->components())
        if (slot.accepts(each.get())) return each.get();
    ctx.Error(link.path, "dangling reference " + t.shown + ": " + QuoteContent(t.ref.object) + " has no " +
                             slot.typeName);
    return nullptr;
}

void LinkRef(const LoadContext& ctx, PendingLink& link, const LinkTarget& t) {
    RefSlot& slot = link.slot;
    // The slot is written only when a fitting target was found; otherwise its handle stays as it
    // was.
    if (slot.target == RefTarget::Component) {
        if (Component* c = RefComponent(ctx, link, t)) *slot.handle = c->handle();
        return;
    }
    // A field that wants an object cannot take "@Root/Child:Type", even if that component exists.
    if (t.type) {
        ctx.Error(link.path, t.shown + " names a component; the field wants a " + slot.typeName);
        return;
    }
    *slot.handle = t.object->handle();
}

// The component a binding calls, with its method: the named one, else the object's first
// component that has the method.
Component* BindingTarget(const LoadContext& ctx, const PendingLink& link, const LinkTarget& t,
                         const MethodInfo*& method) {
    const ComponentRegistry& registry = ComponentRegistry::Get();
    if (t.type) {
        Component* c = NamedComponent(ctx, link, t);
        if (!c) return nullptr;
        method = registry.FindMethod(*c, link.method);
        if (method) return c;
        ctx.Error(link.path, std::string(c->typeName()) + " has no method " + QuoteContent(link.method));
        return nullptr;
    }
    // The assignment inside the condition is meant: method keeps the match of the component
    // returned, and is nullptr again if no component has the method.
    for (const auto& each : t.object->components())
        if ((method = registry.FindMethod(*each, link.method))) return each.get();
    ctx.Error(link.path, "no component of " + QuoteContent(t.ref.object) + " has a method " +
                             QuoteContent(link.method));
    return nullptr;
}

// The binding's argument as the method takes it; false (reported) when it does not fit.
bool ReadBindingArg(const LoadContext& ctx, const PendingLink& link, const Component& c, const MethodInfo& method,
                    BindingArg& arg) {
    std::string what = "method " + QuoteContent(link.method) + " of " + c.typeName() + " takes " +
                       ArgKindText(method.arg);
    const Json& a = link.arg;
    bool ok = true;
    // A method without an argument accepts only a missing or null "arg"; arg then keeps its
    // default.
    if (method.arg == ArgKind::None) {
        ok = a.is_null();
    } else if (a.is_null()) {
        // Reported at the binding itself, because there may be no "arg" member to point at. A
        // value that does not fit is reported at "arg" below.
        ctx.Error(link.path, what + ": give \"arg\"");
        return false;
    } else if (method.arg == ArgKind::Int) {
        // get<int64_t> would wrap an unsigned value above the int64 range: 18446744073709551615
        // reads as -1 and passes both range tests. The last test refuses it by its unsigned value.
        // A number written 1.0 is not an integer and is refused too.
        ok = a.is_number_integer() && a.get<int64_t>() >= INT32_MIN && a.get<int64_t>() <= INT32_MAX &&
             !(a.is_number_unsigned() && a.get<uint64_t>() > INT32_MAX);
        if (ok) arg = static_cast<int>(a.get<int64_t>());
    } else if (method.arg == ArgKind::Float) {
        // The range is tested as a double before narrowing: 1e39 is finite as a double but above
        // FLT_MAX, about 3.4e38. Whole numbers are accepted.
        ok = a.is_number() && std::isfinite(a.get<double>()) && std::fabs(a.get<double>()) <= FLT_MAX;
        if (ok) arg = a.get<float>();
    } else if (method.arg == ArgKind::Bool) {
        ok = a.is_boolean();
        if (ok) arg = a.get<bool>();
    } else {
        ok = a.is_string();
        if (ok) arg = a.get<std::string>();
    }
    // Numbers are shown by value, since their kind alone would not explain a range fault:
    // 3000000000 is a number, yet too large for an int.
    if (!ok) ctx.Error(JsonChild(link.path, "arg"), what + ", got " + (a.is_number() ? a.dump() : DescribeJson(a)));
    return ok;
}

void LinkBinding(const LoadContext& ctx, PendingLink& link, const LinkTarget& t) {
    const MethodInfo* method = nullptr;
    Component* c = BindingTarget(ctx, link, t, method);
    BindingArg arg;
    // The binding is filled only once both target and argument are good, so it is not left half
    // linked. method is set whenever c is.
    if (!c || !ReadBindingArg(ctx, link, *c, *method, arg)) return;
    link.binding->target = Ref<Component>::FromHandle(c->handle());
    link.binding->method = link.method;
    link.binding->arg = std::move(arg);
}

}  // namespace

SceneReader::SceneReader(World& world, ContentDocuments& documents, AssetResolver& assets, ContentErrors& errors,
                         size_t budget)
    : world_(world), documents_(documents), assets_(assets), errors_(errors), budget_(budget) {}

std::vector<GameObject*> SceneReader::ReadFile(const Json& doc, const std::string& file, GameObject* parent,
                                               GameObject* onto, bool singleRoot) {
    // ctx.links points into this same scope, so the scope is passed on by reference and must not
    // be copied or moved while its ctx is in use. budget and failed point at members of the
    // reader, which makes included files count against the same budget.
    Scope scope;
    scope.ctx.assets = &assets_;
    scope.ctx.errors = &errors_;
    scope.ctx.failed = &failed_;
    scope.ctx.file = file;
    scope.ctx.links = &scope.links;
    scope.ctx.budget = &budget_;
    const LoadContext& ctx = scope.ctx;

    if (!doc.is_object()) {
        ctx.Error("", "expected an object {\"objects\": [...]}, got " + DescribeJson(doc));
        return {};
    }
    // An unknown key marks the load failed but does not stop it, so faults further on are reported
    // as well.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "boxKinds" && !IsCommentKey(it.key()))
            ctx.Error(JsonChild("", it.key()), "unknown key " + QuoteContent(it.key()) + " of a content file");
    // Must come before the objects, whose box rows look up these kinds.
    if (auto kinds = doc.find("boxKinds"); kinds != doc.end()) ReadBoxKinds(*kinds, scope);
    auto objects = doc.find("objects");
    if (objects == doc.end()) {
        ctx.Error("", "a content file needs \"objects\": [...]");
        return {};
    }
    if (!objects->is_array()) {
        ctx.Error("/objects", "expected an array of objects, got " + DescribeJson(*objects));
        return {};
    }
    // ReadInclude takes roots.front() as the piece, so a second root would have no place to go.
    if (singleRoot && objects->size() != 1) {
        ctx.Error("/objects", "a template or piece holds exactly one root object, found " +
                                  std::to_string(objects->size()));
        return {};
    }

    // Pushed only after the early returns above, so the push is matched by the pop at the end.
    fileStack_.push_back(file);
    for (size_t i = 0; i < objects->size(); ++i) {
        // Only the first entry may be built onto an existing object; later ones are created new.
        GameObject* go = ReadObject((*objects)[i], JsonChild("/objects", i), parent, i == 0 ? onto : nullptr, scope);
        // An object that could not be built is missing from the roots, so references to it are
        // reported as dangling.
        if (go) scope.roots.push_back(go);
    }
    // The file is complete: its references may now point anywhere inside it.
    Link(scope);
    // Once popped, the same file may be included again beside this one; only an include inside
    // itself is a cycle.
    fileStack_.pop_back();
    return scope.roots;
}

GameObject* SceneReader::ReadObject(const Json& e, const std::string& path, GameObject* parent, GameObject* onto,
                                    Scope& scope) {
    const LoadContext& ctx = scope.ctx;
    if (!e.is_object()) {
        ctx.Error(path, "expected an object entry, got " + DescribeJson(e));
        return nullptr;
    }
    // Include entries allow other keys and are checked on their own. The include itself takes
    // nothing from the budget, since the piece's objects pay for themselves when they are read.
    if (e.contains("include")) return ReadInclude(e, path, parent, onto, scope);
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!OneOf(it.key(), {"name", "tag", "layer", "active", "transform", "components", "children"}) &&
            !IsCommentKey(it.key()))
            ctx.Error(JsonChild(path, it.key()), "unknown key " + QuoteContent(it.key()) + " of an object");
    // Charged before anything is created. Once the budget is spent this fails for each further
    // object, but Spend reports it only once.
    if (!ctx.Spend(1, path)) return nullptr;

    // A bad name is reported and the object is still built under this placeholder, so faults in
    // its components and children show up in the same load.
    std::string name = "(unnamed)";
    auto n = e.find("name");
    if (n != e.end() && n->is_string() && IsValidObjectName(n->get<std::string>())) name = n->get<std::string>();
    else ctx.Error(n == e.end() ? path : JsonChild(path, "name"), kNameRule);

    GameObject* go = onto ? onto : world_.CreateObject(name, parent, true);
    // Needed for onto, which was created elsewhere and may have another name.
    go->name = name;
    ReadCommonKeys(e, path, go, scope);
    // For an object inside an include, ctx.file and path are those of the piece, so its origin
    // points into the piece's file and not at the include.
    objectOrigins_.push_back({go->handle(), {ctx.file, path}});

    if (auto comps = e.find("components"); comps != e.end()) {
        std::string cpath = JsonChild(path, "components");
        if (!comps->is_array()) ctx.Error(cpath, "expected an array of components, got " + DescribeJson(*comps));
        else
            for (size_t i = 0; i < comps->size(); ++i) ReadComponent((*comps)[i], JsonChild(cpath, i), go, scope);
    }
    if (auto kids = e.find("children"); kids != e.end()) ReadChildren(*kids, JsonChild(path, "children"), go, scope);
    return go;
}

// A kind's material is resolved here, once, so a wrong name is one line at the kind rather
// than one at every row that uses it.
void SceneReader::ReadBoxKinds(const Json& kinds, Scope& scope) {
    const LoadContext& ctx = scope.ctx;
    if (!kinds.is_object())
        return ctx.Error("/boxKinds", "expected an object of box kinds {\"wall\": {\"material\": ...}}, got " +
                                          DescribeJson(kinds));
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        if (IsCommentKey(it.key())) continue;
        const std::string at = JsonChild("/boxKinds", it.key());
        std::vector<BoxFault> faults = CheckBoxKind(*it);
        for (const BoxFault& f : faults) ctx.Error(at + f.path, f.reason);
        bool sound = faults.empty();
        // The material is read only if CheckBoxKind found no fault, because operator[] on a const
        // value needs the key to exist and get_ref needs it to be a string.
        if (sound) {
            std::string whyNot;
            const std::string& material = (*it)["material"].get_ref<const std::string&>();
            std::shared_ptr<Asset> asset = assets_.ResolveAsset(kBoxMaterialKind, material, whyNot, errors_);
            // Filling whyNot here also makes the kind unsound below, since sound needs both an
            // asset and an empty whyNot.
            if (asset && std::string_view(asset->kind()) != kBoxMaterialKind)
                whyNot = "asset " + QuoteContent(material) + " is a " + asset->kind() + ", not a " + kBoxMaterialKind;
            sound = asset && whyNot.empty();
            if (!sound) ctx.Error(JsonChild(at, "material"), whyNot);
        }
        // Faulty kinds are remembered by name so that ReadBoxRows can skip their rows without a
        // further message for each.
        if (sound) scope.boxKinds[it.key()] = *it;
        else scope.faultyKinds.insert(it.key());
    }
}

void SceneReader::ReadChildren(const Json& kids, const std::string& path, GameObject* parent, Scope& scope) {
    if (!kids.is_array()) return scope.ctx.Error(path, "expected an array of objects, got " + DescribeJson(kids));
    for (size_t i = 0; i < kids.size(); ++i) {
        const Json& kid = kids[i];
        // One "boxes" entry stands for several siblings, so it cannot go through ReadObject, which
        // returns one object. It is recognised only among children; at the top level "boxes" is an
        // unknown key.
        if (kid.is_object() && kid.contains("boxes")) ReadBoxRows(kid, JsonChild(path, i), parent, scope);
        else ReadObject(kid, JsonChild(path, i), parent, nullptr, scope);
    }
}

// Each row becomes, in its place among the siblings, the object it stands for; the object's
// origin is the row, so content checks point at the line that wrote it.
void SceneReader::ReadBoxRows(const Json& e, const std::string& path, GameObject* parent, Scope& scope) {
    const LoadContext& ctx = scope.ctx;
    for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "boxes" && !IsCommentKey(it.key()))
            ctx.Error(JsonChild(path, it.key()), "unknown key " + QuoteContent(it.key()) + " of a list of box rows");
    const Json& rows = e["boxes"];
    std::string rpath = JsonChild(path, "boxes");
    if (!rows.is_array()) return ctx.Error(rpath, "expected an array of box rows, got " + DescribeJson(rows));
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string at = JsonChild(rpath, i);
        const Json& row = rows[i];
        // row[1] is the kind's name. The shape is checked first because the row is still
        // unverified; a row that fails these tests goes on to ExpandBoxRow, which gets to report
        // it.
        if (row.is_array() && row.size() > 1 && row[1].is_string() &&
            scope.faultyKinds.count(row[1].get<std::string>()))
            continue;
        std::vector<BoxFault> faults;
        Json entry = ExpandBoxRow(scope.boxKinds, rows[i], faults);
        for (const BoxFault& f : faults) ctx.Error(at + f.path, f.reason);
        // The expanded entry goes through ReadObject like a written one, so it is charged to the
        // budget and checked by the same rules. A null entry means there is nothing to build.
        if (!entry.is_null()) ReadObject(entry, at, parent, nullptr, scope);
    }
}

void SceneReader::ReadCommonKeys(const Json& e, const std::string& path, GameObject* go, Scope& scope) {
    // Absent keys change nothing. That matters for ReadInclude, which calls this on a finished
    // piece: what the include does not mention keeps the piece's value.
    for (const char* key : {"active", "tag", "layer"})
        if (auto it = e.find(key); it != e.end()) ApplyProperty(scope.ctx, key, *it, JsonChild(path, key), go);
    if (auto t = e.find("transform"); t != e.end()) ReadTransform(*t, JsonChild(path, "transform"), go, scope);
}

void SceneReader::ReadTransform(const Json& t, const std::string& path, GameObject* go, Scope& scope) {
    LoadContext& ctx = scope.ctx;
    if (!t.is_object()) {
        ctx.Error(path, "expected an object {\"position\", \"rotation\", \"scale\"}, got " + DescribeJson(t));
        return;
    }
    // Each part given replaces the old one and is not added to it. If a piece's root is at (1, 2,
    // 3) and the include gives only "scale", the position stays (1, 2, 3); a "position" of (5, 0,
    // 0) makes it (5, 0, 0).
    for (auto it = t.begin(); it != t.end(); ++it) {
        const std::string& key = it.key();
        std::string kpath = JsonChild(path, key);
        if (IsCommentKey(key)) continue;
        glm::vec3 v{0.0f};
        if (key == "position") {
            v = go->transform.localPosition();
            FieldReader::ForValue(ctx, *it, kpath).Field(nullptr, v);
            go->transform.SetLocalPosition(v);
        } else if (key == "rotation") {
            glm::quat q = go->transform.localRotation();
            FieldReader::ForValue(ctx, *it, kpath).Field(nullptr, q);
            go->transform.SetLocalRotation(q);
        } else if (key == "scale") {
            v = go->transform.localScale();
            FieldReader::ForValue(ctx, *it, kpath).Field(nullptr, v);
            go->transform.SetLocalScale(v);
        } else {
            ctx.Error(kpath, "unknown key " + QuoteContent(key) + " of a transform");
        }
    }
}

void SceneReader::ReadComponent(const Json& e, const std::string& path, GameObject* go, Scope& scope) {
    LoadContext& ctx = scope.ctx;
    if (!e.is_object()) return ctx.Error(path, "expected a component object {\"type\": ...}, got " + DescribeJson(e));
    auto t = e.find("type");
    if (t == e.end() || !t->is_string() || t->get_ref<const std::string&>().empty())
        return ctx.Error(t == e.end() ? path : JsonChild(path, "type"),
                         "a component needs a \"type\": its registered type name");
    const std::string& typeName = t->get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Get().Find(typeName);
    if (!type) return ctx.Error(JsonChild(path, "type"), "unknown component type " + QuoteContent(typeName));
    // Charged after the type is known, so a misspelt type costs no budget.
    if (!ctx.Spend(1, path)) return;

    std::unique_ptr<Component> c;
    // An exception from a component's factory becomes an error of this entry, and the rest of the
    // file is still read.
    try {
        c = type->create();
    } catch (const std::exception& ex) {
        return ctx.Error(path, typeName + " cannot be created: " + ex.what());
    }
    if (!c) return ctx.Error(path, typeName + " cannot be created");
    bool enabled = true;
    if (auto en = e.find("enabled"); en != e.end())
        FieldReader::ForValue(ctx, *en, JsonChild(path, "enabled")).Field(nullptr, enabled);
    // "type" and "enabled" are read here and not by Reflect, so they are reserved; otherwise
    // ReportUnknown would list them as unknown fields.
    FieldReader reader(ctx, e, path, typeName, {"type", "enabled"});
    try {
        c->Reflect(reader);
    } catch (const std::exception& ex) {
        ctx.Error(path, typeName + " fields cannot be read: " + ex.what());
    }
    // Must follow Reflect, which is what marks members as taken.
    reader.ReportUnknown();
    // Registered even when faulty: pending links point into it, and a faulty file is thrown
    // away whole.
    Component* added = world_.RegisterComponent(go, std::move(c));
    if (!enabled) added->SetEnabled(false);
    // site_ is copied now because it is cleared when the outermost include ends, while
    // CheckComponents needs it later.
    built_.push_back({added->handle(), ctx.file, path, site_});
    componentOrigins_.push_back({added->handle(), {ctx.file, path}});
}

GameObject* SceneReader::ReadInclude(const Json& e, const std::string& path, GameObject* parent, GameObject* onto,
                                     Scope& scope) {
    LoadContext& ctx = scope.ctx;
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!OneOf(it.key(), {"include", "name", "tag", "layer", "active", "transform", "overrides"}) &&
            !IsCommentKey(it.key()))
            ctx.Error(JsonChild(path, it.key()), "unknown key " + QuoteContent(it.key()) + " of an include");
    // ReadObject calls this only for entries that contain "include", so the lookup finds it.
    const Json& inc = e["include"];
    std::string ipath = JsonChild(path, "include");
    if (!inc.is_string() || !IsSafeContentName(inc.get_ref<const std::string&>())) {
        ctx.Error(ipath, "expected a content file name such as \"pieces/Door\", got " +
                             (inc.is_string() ? QuoteContent(inc.get<std::string>()) : DescribeJson(inc)));
        return nullptr;
    }
    std::string file = inc.get<std::string>();
    // The ending is added before the cycle check, so "pieces/Door" and "pieces/Door.json" compare
    // as the same file.
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    // The stack holds the files now being read, outermost first. If scenes/A.json includes
    // pieces/B.json and that includes scenes/A, the message reads "scenes/A.json -> pieces/B.json
    // -> scenes/A.json".
    if (std::find(fileStack_.begin(), fileStack_.end(), file) != fileStack_.end()) {
        std::string chain;
        auto from = std::find(fileStack_.begin(), fileStack_.end(), file);
        for (auto it = from; it != fileStack_.end(); ++it) chain += *it + " -> ";
        ctx.Error(ipath, "include cycle: " + chain + file);
        return nullptr;
    }
    // The top file is on the stack too, so a size equal to the limit still allows one more
    // include: the limit counts includes, not files. Testing for a cycle first gives a cycle its
    // clearer message.
    if (fileStack_.size() > kMaxIncludeDepth) {
        ctx.Error(ipath, "includes nested deeper than " + std::to_string(kMaxIncludeDepth));
        return nullptr;
    }
    std::string whyNot;
    std::shared_ptr<const Json> doc = documents_.Document(file, whyNot, errors_);
    if (!doc) {
        ctx.Error(ipath, "cannot include " + QuoteContent(file) + ": " + whyNot);
        return nullptr;
    }

    bool outermost = site_.empty();
    // Only the outermost include sets the site. If A includes B and B includes C, components of C
    // still name the place in A. It must be set before ReadFile, whose components copy it.
    if (outermost) site_ = " (included at " + ctx.file + ": " + path + ")";
    std::vector<GameObject*> roots = ReadFile(*doc, file, parent, onto, true);
    if (outermost) site_.clear();
    // The piece's own faults were already reported under its file; this line adds which include
    // asked for it.
    if (roots.empty()) {
        ctx.Error(ipath, "cannot include " + QuoteContent(file) + ": it has errors");
        return nullptr;
    }
    GameObject* go = roots.front();
    // The piece was linked inside ReadFile, so its references already hold handles and survive the
    // renaming. References in the including file are linked later and must use the new name.
    if (auto n = e.find("name"); n != e.end()) {
        if (n->is_string() && IsValidObjectName(n->get<std::string>())) go->name = n->get<std::string>();
        else ctx.Error(JsonChild(path, "name"), kNameRule);
    }
    ReadCommonKeys(e, path, go, scope);
    // Overrides come last, so an override of ":tag" wins over the include's own "tag" key.
    if (auto o = e.find("overrides"); o != e.end()) ApplyOverrides(*o, JsonChild(path, "overrides"), go, scope);
    return go;
}

void SceneReader::ApplyOverrides(const Json& overrides, const std::string& path, GameObject* root, Scope& scope) {
    LoadContext& ctx = scope.ctx;
    if (!overrides.is_object()) {
        ctx.Error(path, "expected an object of overrides {\"Child/Path:Type.field\": value}, got " +
                            DescribeJson(overrides));
        return;
    }
    // Keys accepted so far with their parsed form. Each new key is compared with them before it is
    // applied, so of two overlapping keys only the first takes effect and the second is reported.
    std::vector<std::pair<std::string, OverrideKey>> done;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        if (IsCommentKey(key)) continue;
        std::string kpath = JsonChild(path, key);
        OverrideKey k;
        if (!ParseOverrideKey(key, k)) {
            ctx.Error(kpath, "malformed override key " + QuoteContent(key) +
                                 " (write \"Child/Path:Type.field\" or \"Child/Path:active\"; \"\" before ':' is the "
                                 "piece's root)");
            continue;
        }
        bool overlaps = false;
        for (const auto& [otherKey, other] : done)
            if (Overlap(k, other)) {
                ctx.Error(kpath, "overrides " + QuoteContent(otherKey) + " and " + QuoteContent(key) + " overlap");
                overlaps = true;
                break;
            }
        if (overlaps) continue;
        done.emplace_back(key, k);

        // The path starts below the piece's root, so the key "Hinge:active" finds the root's child
        // Hinge and ":active" the root itself.
        GameObject* target = k.object.empty() ? root : root->FindChild(k.object);
        if (!target) {
            ctx.Error(kpath, "no object " + QuoteContent(k.object) + " in the included piece");
            continue;
        }
        if (!k.property.empty()) {
            ApplyProperty(ctx, k.property, *it, kpath, target);
            continue;
        }
        const ComponentType* type = ComponentRegistry::Get().Find(k.component.type);
        if (!type) {
            ctx.Error(kpath, "unknown component type " + QuoteContent(k.component.type));
            continue;
        }
        Component* c = NthOfType(*target, *type, k.component.index);
        if (!c) {
            ctx.Error(kpath, QuoteContent(k.object.empty() ? target->name : k.object) + " has no " +
                                 TypeWithIndex(k.component));
            continue;
        }
        // Reflect offers its fields to the writer, which writes only the one the steps name. The
        // context is that of the including file, so a reference given as an override is queued
        // there and looks for its object in that file, not in the piece.
        FieldOverride writer(ctx, k.steps, *it, kpath);
        try {
            c->Reflect(writer);
        } catch (const std::exception& ex) {
            ctx.Error(kpath, std::string(c->typeName()) + " fields cannot be read: " + ex.what());
        }
        // Only after Reflect has offered the fields is it known that none matched.
        writer.ReportUnmatched(c->typeName());
    }
}

GameObject* SceneReader::FindInScope(const Scope& scope, const std::string& objectPath) const {
    size_t slash = objectPath.find('/');
    std::string first = objectPath.substr(0, slash);
    // Only this file's roots are searched, not the parent they hang under, so a piece cannot refer
    // to objects outside itself. For "Room/Door" the root named Room is found and "Door" is looked
    // up below it. The first root of that name decides.
    for (GameObject* r : scope.roots) {
        if (r->name != first) continue;
        if (slash == std::string::npos) return r;
        return r->FindChild(std::string_view(objectPath).substr(slash + 1));
    }
    return nullptr;
}

void SceneReader::Link(Scope& scope) {
    const LoadContext& ctx = scope.ctx;
    // A link that fails is reported and skipped, and the others are still tried. The object is
    // found before the type is looked up, so a reference wrong in both gets the message about the
    // object.
    for (PendingLink& link : scope.links) {
        LinkTarget t;
        if (!ParseLinkText(ctx, link, t)) continue;
        t.object = FindInScope(scope, t.ref.object);
        if (!t.object) {
            ctx.Error(link.path, "dangling reference " + t.shown + ": no object " + QuoteContent(t.ref.object) +
                                     " in this file");
            continue;
        }
        if (!FindLinkType(ctx, link, t)) continue;
        if (link.kind == PendingLink::Kind::Ref) LinkRef(ctx, link, t);
        else LinkBinding(ctx, link, t);
    }
    // The links hold pointers into components, and clearing them makes sure none is applied twice.
    scope.links.clear();
}

void SceneReader::CheckComponents() {
    for (const Built& b : built_) {
        // Looked up again by handle, since a component may have been removed after it was built;
        // such entries are skipped.
        Component* c = world_.ResolveComponent(b.handle);
        if (!c) continue;
        std::string why;
        try {
            why = c->CheckFields();
        } catch (const std::exception& ex) {
            // An exception counts as a failed check, so one component cannot stop the checks of
            // the rest.
            why = std::string("CheckFields failed: ") + ex.what();
        }
        if (why.empty()) continue;
        // The scopes are gone by now, so the stored file and path are used and failed_ is set by
        // hand. For a component from a piece, the path is in the piece and the site adds, for
        // example, " (included at scenes/Game.json: /objects/3)".
        errors_.Add(b.file, b.path, why + b.site);
        failed_ = true;
    }
}

}  // namespace engine
