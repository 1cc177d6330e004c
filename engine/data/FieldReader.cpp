/*
 * Fills C++ fields from JSON members, one overload per field kind. An overload calls Take to find
 * the member, mark it as used and build its path, then checks the JSON form and either writes the
 * field or reports an error and leaves the old value. References and bindings are only queued in
 * the context's links with the address of the field, so that storage must not move before linking.
 * Arrays and records recurse through nested readers that share one LoadContext. ReportUnknown has
 * to come after the fields are visited, because it treats whatever Take did not record as unknown.
 */
#include "engine/data/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Transform.h"

namespace engine {
namespace {

bool IsInteger(const Json& j) { return j.is_number_integer(); }  // signed or unsigned

// Cuts the dumped text after 40 characters, so a number adds at most 43 characters to a message.
std::string NumberText(const Json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

// Reads a finite number that fits the target type; false with an error otherwise.
template <class F>
bool ReadNumber(const LoadContext& ctx, const Json& j, const std::string& path, F& out) {
    if (!j.is_number()) {
        ctx.Error(path, "expected a number, got " + DescribeJson(j));
        return false;
    }
    // Integers convert too, so 3 is accepted for a float field; whole numbers beyond 2^53 may be
    // rounded here.
    double d = j.get<double>();
    // The range is tested in double, before the cast, because casting a double outside the
    // target's range is undefined. For a float, 1e39 exceeds about 3.4e38 and is refused, while a
    // double field takes it. The isfinite test is needed as well, since a NaN compares false with
    // the limit.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
        ctx.Error(path, "number " + NumberText(j) + " is out of range");
        return false;
    }
    out = static_cast<F>(d);
    return true;
}

template <class I>
void ReadInteger(const LoadContext& ctx, const Json& j, const std::string& path, I& out) {
    if (!IsInteger(j)) {
        ctx.Error(path, "expected an integer, got " + (j.is_number() ? NumberText(j) : DescribeJson(j)));
        return;
    }
    bool fits;
    // Unsigned values get their own comparison because reading them as int64_t could wrap:
    // 18446744073709551615 would become -1 and pass the signed test below.
    if (j.is_number_unsigned()) fits = j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<I>::max());
    else {
        int64_t v = j.get<int64_t>();
        fits = v >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
               v <= static_cast<int64_t>(std::numeric_limits<I>::max());
    }
    if (!fits) {
        ctx.Error(path, "integer " + NumberText(j) + " is out of range for a " + std::to_string(sizeof(I) * 8) +
                            "-bit field");
        return;
    }
    out = j.is_number_unsigned() ? static_cast<I>(j.get<uint64_t>()) : static_cast<I>(j.get<int64_t>());
}

// Reads [n numbers] into out; false (with an error naming `expected`) when it is not that.
bool ReadFloats(const LoadContext& ctx, const Json& j, const std::string& path, size_t n, float* out,
                const std::string& expected) {
    // The count must match exactly; a longer array is refused rather than cut short.
    if (!j.is_array() || j.size() != n) {
        std::string got = j.is_array() ? "an array of " + std::to_string(j.size()) : DescribeJson(j);
        ctx.Error(path, "expected " + expected + ", got " + got);
        return false;
    }
    // Stops at the first bad element, so out may be partly written on failure. Callers pass a
    // local array and copy it to the field only when this returns true.
    for (size_t i = 0; i < n; ++i)
        if (!ReadNumber(ctx, j[i], JsonChild(path, i), out[i])) return false;
    return true;
}

// Value of one hex digit in either case, such as 11 for 'b', or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* kColourForms = "a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\")";

}  // namespace

// Names the kind and not the value. The three ways the library stores numbers all read as "a
// number", since the difference means nothing to someone editing content.
std::string DescribeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

// Object mode. The reader keeps a pointer to the object and views of the reserved names, so both
// must outlive it; path and owner are its own copies.
FieldReader::FieldReader(LoadContext& ctx, const Json& object, std::string path, std::string owner,
                         std::initializer_list<std::string_view> reserved)
    : ctx_(ctx), object_(&object), path_(std::move(path)), owner_(std::move(owner)), reserved_(reserved) {}

// Value mode. object_ stays null, which makes ReportUnknown do nothing.
FieldReader::FieldReader(LoadContext& ctx, const Json* value, std::string path)
    : ctx_(ctx), value_(value), path_(std::move(path)) {}

FieldReader FieldReader::ForValue(LoadContext& ctx, const Json& value, std::string path) {
    return FieldReader(ctx, &value, std::move(path));
}

// Finds the JSON for one field. A missing member is no error: nullptr tells the caller to leave
// the field at its current value. path is written only when a value is returned.
const Json* FieldReader::Take(const char* name, std::string& path) {
    if (value_) {
        // Value mode: the first nameless field takes the value.
        if (name || tookAny_) return nullptr;
        // Marks the single value as used, so a second nameless field gets nullptr.
        tookAny_ = true;
        path = path_;
        return value_;
    }
    if (!name || !object_ || !object_->is_object()) return nullptr;
    std::string_view key(name);
    // Tested before the lookup, so the clash is reported even when the content does not contain
    // the key.
    if (std::find(reserved_.begin(), reserved_.end(), key) != reserved_.end()) {
        // The caller reads this key itself, so the field could never be set from content: a
        // fault in the code, reported loudly rather than leaving the field at its default.
        ctx_.Error(path_, "field " + QuoteContent(key) + (owner_.empty() ? "" : " of " + owner_) +
                              " uses a name kept for the loader; the field must be renamed");
        return nullptr;
    }
    auto it = object_->find(name);
    if (it == object_->end()) return nullptr;
    // Recorded before the caller checks the value. A member of the wrong kind therefore gives one
    // error, and ReportUnknown does not list it again.
    taken_.emplace_back(name);
    tookAny_ = true;
    path = JsonChild(path_, key);
    return &*it;
}

// Checks the object's own members only; nested records run their own check in RecordField. Comment
// keys, reserved keys and taken keys are skipped.
void FieldReader::ReportUnknown() {
    if (!object_ || !object_->is_object()) return;
    for (auto it = object_->begin(); it != object_->end(); ++it) {
        const std::string& key = it.key();
        if (IsCommentKey(key)) continue;
        if (std::find(reserved_.begin(), reserved_.end(), key) != reserved_.end()) continue;
        if (std::find(taken_.begin(), taken_.end(), key) != taken_.end()) continue;
        ctx_.Error(JsonChild(path_, key),
                   "unknown field " + QuoteContent(key) + (owner_.empty() ? "" : " of " + owner_));
    }
}

void FieldReader::Field(const char* name, bool& v) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    // Numbers are not converted, so 0 and 1 are refused.
    if (!j->is_boolean()) return ctx_.Error(path, "expected true or false, got " + DescribeJson(*j));
    v = j->get<bool>();
}

// The range follows from v's type: 3000000000 is above 2147483647 and is refused here, while the
// int64_t overload accepts it.
void FieldReader::Field(const char* name, int32_t& v) {
    std::string path;
    if (const Json* j = Take(name, path)) ReadInteger(ctx_, *j, path, v);
}

void FieldReader::Field(const char* name, int64_t& v) {
    std::string path;
    if (const Json* j = Take(name, path)) ReadInteger(ctx_, *j, path, v);
}

void FieldReader::Field(const char* name, float& v) {
    std::string path;
    if (const Json* j = Take(name, path)) ReadNumber(ctx_, *j, path, v);
}

void FieldReader::Field(const char* name, double& v) {
    std::string path;
    if (const Json* j = Take(name, path)) ReadNumber(ctx_, *j, path, v);
}

void FieldReader::Field(const char* name, std::string& v) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    // Only the kind is checked; an empty string is a valid value.
    if (!j->is_string()) return ctx_.Error(path, "expected a string, got " + DescribeJson(*j));
    v = j->get<std::string>();
}

void FieldReader::Field(const char* name, glm::vec2& v) {
    std::string path;
    // Scratch space, so that v changes as a whole or not at all when one element is bad. The vec3,
    // vec4 and quat overloads do the same.
    float f[2];
    if (const Json* j = Take(name, path); j && ReadFloats(ctx_, *j, path, 2, f, "an array of 2 numbers"))
        v = {f[0], f[1]};
}

void FieldReader::Field(const char* name, glm::vec3& v) {
    std::string path;
    float f[3];
    if (const Json* j = Take(name, path); j && ReadFloats(ctx_, *j, path, 3, f, "an array of 3 numbers"))
        v = {f[0], f[1], f[2]};
}

void FieldReader::Field(const char* name, glm::vec4& v) {
    std::string path;
    float f[4];
    if (const Json* j = Take(name, path); j && ReadFloats(ctx_, *j, path, 4, f, "an array of 4 numbers"))
        v = {f[0], f[1], f[2], f[3]};
}

void FieldReader::Field(const char* name, Color& v) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, which is what the six-digit form leaves in place.
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // Walks the digit pairs after '#', with i / 2 as the channel. For "#FF8000", i is 0, 2
            // and 4: FF gives 255 / 255 = 1, 80 gives 128 / 255 or about 0.502, and 00 gives 0.
            // The nine-character form adds i = 6 for alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) ok = false;
                else c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = Color(c[0], c[1], c[2], c[3]);
                return;
            }
        }
        // Reached for a wrong length, a missing '#' or a digit that is not hex.
        return ctx_.Error(path, std::string("expected ") + kColourForms + ", got " + QuoteContent(s));
    }
    // The length is settled here and passed on as n, so ReadFloats can only fail on an element.
    // With three numbers c[3] keeps its 1.
    if (j->is_array() && (j->size() == 3 || j->size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        if (ReadFloats(ctx_, *j, path, j->size(), c, kColourForms)) v = Color(c[0], c[1], c[2], c[3]);
        return;
    }
    std::string got = j->is_array() ? "an array of " + std::to_string(j->size()) : DescribeJson(*j);
    ctx_.Error(path, std::string("expected ") + kColourForms + ", got " + got);
}

// Content gives a rotation as three Euler angles in degrees; an array of four quaternion
// components is refused by its length.
void FieldReader::Field(const char* name, glm::quat& v) {
    std::string path;
    float f[3];
    if (const Json* j = Take(name, path);
        j && ReadFloats(ctx_, *j, path, 3, f, "Euler angles [x, y, z] in degrees"))
        v = Transform::EulerToQuat({f[0], f[1], f[2]});
}

// Turns a member name into its value through the slot's EnumInfo and stores it with the slot's
// setter, since the concrete enum type is not known here.
void FieldReader::EnumField(const char* name, EnumSlot slot) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    const EnumInfo& info = *slot.info;
    if (!j->is_string()) {
        std::string why = "expected a member name of " + info.typeName + ", got " + DescribeJson(*j);
        if (j->is_number()) why += " (enum values are written by name)";
        return ctx_.Error(path, why);
    }
    const std::string& s = j->get_ref<const std::string&>();
    int value = info.ValueOf(s);
    // A negative result means that no member has this name; the message then lists the valid ones.
    if (value < 0) {
        std::string members;
        for (const std::string& m : info.names) members += (members.empty() ? "" : ", ") + m;
        return ctx_.Error(path, "unknown member " + QuoteContent(s) + " of " + info.typeName + " (members: " +
                                    members + ")");
    }
    slot.set(slot.storage, value);
}

// Checks the form of a reference and queues it. The object it names may not have been read yet, so
// the handle is set later, when the links are resolved.
void FieldReader::RefField(const char* name, RefSlot slot) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    // An explicit null clears the handle at once and needs no link, unlike a missing member, which
    // keeps the default.
    if (j->is_null()) {
        *slot.handle = {};
        return;
    }
    // A null s stands for "not a string" in the tests and the message below. The length test
    // refuses a lone "@".
    const std::string* s = j->is_string() ? &j->get_ref<const std::string&>() : nullptr;
    if (!s || s->size() < 2 || (*s)[0] != '@')
        return ctx_.Error(path, std::string("expected a reference \"@Root/Child") +
                                    (slot.target == RefTarget::Component ? ":Type" : "") + "\" or null, got " +
                                    (s ? QuoteContent(*s) : DescribeJson(*j)));
    if (!ctx_.links) return ctx_.Error(path, "objects cannot be referenced from here");
    PendingLink link;
    link.kind = PendingLink::Kind::Ref;
    link.slot = slot;
    // Drops the '@', so "@Room/Door" is queued as "Room/Door".
    link.text = s->substr(1);
    link.file = ctx_.file;
    link.path = path;
    ctx_.links->push_back(std::move(link));
}

// Unlike a reference, an asset is resolved immediately, so the field is set when this returns
// without an error.
void FieldReader::AssetField(const char* name, AssetSlot slot) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (j->is_null()) {
        slot.set(slot.storage, nullptr);
        return;
    }
    if (!j->is_string() || j->get_ref<const std::string&>().empty())
        return ctx_.Error(path, std::string("expected the name of a ") + slot.kind + " or null, got " +
                                    DescribeJson(*j));
    const std::string& assetName = j->get_ref<const std::string&>();
    if (!ctx_.assets) return ctx_.Error(path, "assets cannot be named from here");
    std::string whyNot;
    std::shared_ptr<Asset> asset = ctx_.assets->ResolveAsset(slot.kind, assetName, whyNot, *ctx_.errors);
    if (!asset) return ctx_.Error(path, whyNot);
    // The setter returns false when the resolved asset does not suit the field, which is how a
    // wrong kind is detected.
    if (!slot.set(slot.storage, asset))
        ctx_.Error(path, "asset " + QuoteContent(assetName) + " is a " + asset->kind() + ", not a " + slot.kind);
}

// Checks the binding's shape and queues it for linking. Faults are gathered in ok instead of
// returning at the first, so one load can report a bad key, target and method together.
void FieldReader::BindingField(const char* name, MethodBinding& binding) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (j->is_null()) {
        binding = MethodBinding{};
        return;
    }
    const char* form = "expected a binding {\"target\": \"@Object:Type\", \"method\": \"Name\", \"arg\": value} or null";
    if (!j->is_object()) return ctx_.Error(path, std::string(form) + ", got " + DescribeJson(*j));
    bool ok = true;
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (it.key() == "target" || it.key() == "method" || it.key() == "arg" || IsCommentKey(it.key())) continue;
        ctx_.Error(JsonChild(path, it.key()), "unknown key " + QuoteContent(it.key()) + " of a binding");
        ok = false;
    }
    auto target = j->find("target");
    const std::string* t = target != j->end() && target->is_string() ? &target->get_ref<const std::string&>() : nullptr;
    if (!t || t->size() < 2 || (*t)[0] != '@') {
        ctx_.Error(JsonChild(path, "target"), "a binding needs a target \"@Object\" or \"@Object:Type\"");
        ok = false;
    }
    auto method = j->find("method");
    const std::string* m = method != j->end() && method->is_string() ? &method->get_ref<const std::string&>() : nullptr;
    if (!m || m->empty()) {
        ctx_.Error(JsonChild(path, "method"), "a binding needs a method name");
        ok = false;
    }
    // Past this point t and m are known to be non-null.
    if (!ok) return;
    if (!ctx_.links) return ctx_.Error(path, "objects cannot be referenced from here");
    PendingLink link;
    link.kind = PendingLink::Kind::Binding;
    // The field's address is kept and written at link time; until then the binding holds its old
    // value.
    link.binding = &binding;
    link.text = t->substr(1);
    link.method = *m;
    // The argument is copied as raw JSON, because its type can be checked only once the method is
    // known. An explicit null ends up the same as no "arg".
    if (auto arg = j->find("arg"); arg != j->end()) link.arg = *arg;
    link.file = ctx_.file;
    link.path = path;
    ctx_.links->push_back(std::move(link));
}

void FieldReader::ArrayField(const char* name, ArrayAccess& array) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (!j->is_array()) return ctx_.Error(path, "expected an array, got " + DescribeJson(*j));
    // The length cap and the budget are both checked before the resize, so an oversized array is
    // refused before memory is taken for it.
    if (j->size() > kMaxContentArray)
        return ctx_.Error(path, "array of " + std::to_string(j->size()) + " elements is longer than " +
                                    std::to_string(kMaxContentArray));
    if (!ctx_.Spend(j->size(), path)) return;
    // Sized once, before any element is read: pending links keep pointers into the elements.
    array.resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        // Each element is read in value mode, where its nameless field takes the value. For an
        // array of records that field is a RecordField, which opens the object in turn.
        FieldReader element(ctx_, &(*j)[i], JsonChild(path, i));
        array.visit(i, element);
    }
}

void FieldReader::RecordField(const char* name, RecordAccess& record) {
    std::string path;
    const Json* j = Take(name, path);
    if (!j) return;
    if (!j->is_object()) return ctx_.Error(path, "expected an object of fields, got " + DescribeJson(*j));
    // No owner is passed, so an unknown field in a record is reported by its path alone. Members
    // that are left out keep their current values.
    FieldReader inner(ctx_, *j, path);
    record.visit(inner);
    inner.ReportUnknown();
}

}  // namespace engine
