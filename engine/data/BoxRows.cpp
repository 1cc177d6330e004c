/*
 * Validates box kinds and turns short box rows into full object entries in JSON. CheckBoxKind
 * tests one kind, ExpandBoxRow checks one row and builds its entry from the kinds, and
 * ExpandBoxRows applies that to a copy of a whole document by walking the children of its objects.
 * Faults are gathered in lists, with paths relative to the value checked, so one pass can show
 * several at once. A kind has to hold a material before a row uses it, since row expansion reads
 * it without a test.
 */
#include "engine/data/BoxRows.h"

#include <cmath>

#include "engine/data/ContentErrors.h"
#include "engine/data/FieldReader.h"

namespace engine {
namespace {

bool IsVec3(const Json& v) {
    if (!v.is_array() || v.size() != 3) return false;
    for (const Json& n : v)
        if (!n.is_number() || !std::isfinite(n.get<double>())) return false;
    return true;
}

const char* kRowShape = "a box row is [name, kind, [x, y, z] position, [x, y, z] scale] with an optional [x, y, z] rotation";

}  // namespace

std::vector<BoxFault> CheckBoxKind(const Json& k) {
    if (!k.is_object())
        return {{"", "expected a box kind {\"material\", \"collider\", \"layer\", \"active\"}, got " + DescribeJson(k)}};
    std::vector<BoxFault> faults;
    for (auto f = k.begin(); f != k.end(); ++f) {
        const std::string& key = f.key();
        const std::string at = JsonChild("", key);
        if (IsCommentKey(key)) continue;
        if (key == "material") {
            if (!f->is_string()) faults.push_back({at, "expected a material name, got " + DescribeJson(*f)});
        } else if (key == "collider") {
            if (!f->is_string() || (*f != "nav" && *f != "solid"))
                faults.push_back({at, "expected \"nav\" (a collider the navigation mesh keeps out of) or "
                                      "\"solid\"; leave it out for a box without collider"});
        } else if (key == "layer") {
            // The type test comes first because get would throw on a string. A value written 3.0
            // is refused too, as it is stored as a float; 0 and 31 are both allowed.
            if (!f->is_number_integer() || f->get<int64_t>() < 0 || f->get<int64_t>() > 31)
                faults.push_back({at, "layer must be an integer from 0 to 31"});
        } else if (key == "active") {
            if (!f->is_boolean()) faults.push_back({at, "expected true or false, got " + DescribeJson(*f)});
        } else {
            faults.push_back({at, "unknown key " + QuoteContent(key) + " of a box kind"});
        }
    }
    if (!k.contains("material")) faults.push_back({"", "a box kind needs a \"material\""});
    return faults;
}

Json ExpandBoxRow(const Json& kinds, const Json& row, std::vector<BoxFault>& faults) {
    if (!row.is_array() || row.size() < 4 || row.size() > 5) {
        faults.push_back({"", std::string(kRowShape) + ", got " + DescribeJson(row)});
        return nullptr;
    }
    // The caller's list may already hold faults of other rows, so this row is refused only if the
    // list has grown by the end of the tests.
    const size_t before = faults.size();
    const Json& name = row[0];
    if (!name.is_string() || name.get_ref<const std::string&>().empty() ||
        name.get_ref<const std::string&>().find_first_of("/:") != std::string::npos)
        faults.push_back({"/0", "a box needs a name: a non-empty string without '/' or ':'"});
    // Stays null only on paths that add a fault, so it can be dereferenced once the early return
    // below has been passed.
    const Json* kind = nullptr;
    if (!row[1].is_string()) faults.push_back({"/1", "expected the name of a box kind, got " + DescribeJson(row[1])});
    else if (auto k = kinds.find(row[1].get<std::string>()); k == kinds.end() || IsCommentKey(k.key()) || !k->is_object())
        faults.push_back({"/1", "no box kind " + QuoteContent(row[1].get<std::string>()) + " in this file's \"boxKinds\""});
    else kind = &*k;
    for (size_t i = 2; i < row.size(); ++i)
        if (!IsVec3(row[i])) faults.push_back({JsonChild("", i), std::string(kRowShape)});
    if (faults.size() != before) return nullptr;

    Json transform = {{"position", row[2]}, {"scale", row[3]}};
    if (row.size() == 5) transform["rotation"] = row[4];
    Json components = Json::array();
    components.push_back({{"type", "MeshRenderer"}, {"mesh", "Box"}, {"sharedMaterials", Json::array({(*kind)["material"]})}});
    if (auto c = kind->find("collider"); c != kind->end()) {
        Json collider = {{"type", "BoxCollider"}};
        // Any collider value gives a BoxCollider; only "nav" adds the flag, so "solid" yields a
        // plain one.
        if (*c == "nav") collider["navigationStatic"] = true;
        components.push_back(std::move(collider));
    }
    Json entry = {{"name", name}, {"transform", std::move(transform)}, {"components", std::move(components)}};
    // Copied only when the kind has them, so a missing key stays missing in the entry instead of
    // getting a made-up default.
    for (const char* key : {"layer", "active"})
        if (auto v = kind->find(key); v != kind->end()) entry[key] = *v;
    return entry;
}

namespace {

// Builds a new list rather than editing in place, since one entry may become several or none: [A,
// {"boxes": [r1, r2]}, B] becomes [A, box1, box2, B]. Ordinary children have their own lists
// expanded first and are then moved over, so order is kept at each level.
void ExpandChildren(Json& object, const Json& kinds) {
    if (!object.is_object()) return;
    auto kids = object.find("children");
    if (kids == object.end() || !kids->is_array()) return;
    Json out = Json::array();
    for (Json& kid : *kids) {
        if (!kid.is_object() || !kid.contains("boxes")) {
            ExpandChildren(kid, kinds);
            out.push_back(std::move(kid));
            continue;
        }
        const Json& rows = kid["boxes"];
        if (!rows.is_array()) continue;
        for (const Json& row : rows) {
            std::vector<BoxFault> faults;
            Json entry = ExpandBoxRow(kinds, row, faults);
            if (!entry.is_null()) out.push_back(std::move(entry));
        }
    }
    *kids = std::move(out);
}

}  // namespace

Json ExpandBoxRows(const Json& doc) {
    Json out = doc;
    if (!out.is_object()) return out;
    // The kinds are copied out before the erase, which would destroy what a reference pointed to.
    Json kinds = out.contains("boxKinds") ? out["boxKinds"] : Json::object();
    out.erase("boxKinds");
    if (auto objects = out.find("objects"); objects != out.end() && objects->is_array())
        for (Json& o : *objects) ExpandChildren(o, kinds);
    return out;
}

}  // namespace engine
