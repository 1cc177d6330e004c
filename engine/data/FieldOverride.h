#pragma once
// Sets one field named by a path ("distanceMove", "points[2]", "records[1].speed") from a JSON
// value: the reflector behind include overrides.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/FieldReader.h"
#include "engine/data/LoadContext.h"

namespace engine {

/// One step of a field path: a field name or an array index.
/// One step of a field path.
struct FieldStep {
    std::string name;   // empty for an index step
    size_t index = 0;
};

/// Parses "a.b[2].c"; nullopt when malformed (empty names, bad indices).
std::optional<std::vector<FieldStep>> ParseFieldPath(std::string_view text);

/// The reflector that writes one overridden field.
class FieldOverride final : public Reflector {
public:
    /// Will write `value` (at JSON path `path`) into the field that `steps` names.
    FieldOverride(LoadContext& ctx, const std::vector<FieldStep>& steps, const Json& value, std::string path);

    /// Reports the override's error when no field matched; call after Reflect.
    void ReportUnmatched(std::string_view owner);

    // Only the field the path names is written; the rest are passed over.
    void Field(const char* name, bool& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, int32_t& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, int64_t& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, float& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, double& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, std::string& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, glm::vec2& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, glm::vec3& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, glm::vec4& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, Color& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void Field(const char* name, glm::quat& v) override { Leaf(name, [&](Reflector& r) { r.Field(nullptr, v); }); }
    void EnumField(const char* name, EnumSlot s) override { Leaf(name, [&](Reflector& r) { r.EnumField(nullptr, s); }); }
    void RefField(const char* name, RefSlot s) override { Leaf(name, [&](Reflector& r) { r.RefField(nullptr, s); }); }
    void AssetField(const char* name, AssetSlot s) override {
        Leaf(name, [&](Reflector& r) { r.AssetField(nullptr, s); });
    }
    void BindingField(const char* name, MethodBinding& b) override {
        Leaf(name, [&](Reflector& r) { r.BindingField(nullptr, b); });
    }
    void ArrayField(const char* name, ArrayAccess& array) override;
    void RecordField(const char* name, RecordAccess& record) override;

private:
    FieldOverride(LoadContext& ctx, const std::vector<FieldStep>& steps, size_t at, bool element, const Json& value,
                  std::string path, bool& matched);
    /// True when this field is the one the next step names (and consumes that step).
    bool Matches(const char* name, size_t& next) const;
    template <class F>
    void Leaf(const char* name, F&& read);
    std::string StepsText(size_t upTo) const;

    LoadContext& ctx_;
    const std::vector<FieldStep>& steps_;
    size_t at_;
    bool element_;      // the next nameless field is the element an index step chose
    const Json& value_;
    std::string path_;
    bool ownMatched_ = false;
    bool& matched_;
};

template <class F>
void FieldOverride::Leaf(const char* name, F&& read) {
    size_t next;
    if (!Matches(name, next)) return;
    matched_ = true;
    if (next != steps_.size())
        return ctx_.Error(path_, "field " + StepsText(next) + " is neither a record nor an array");
    FieldReader reader = FieldReader::ForValue(ctx_, value_, path_);
    read(reader);
}

}  // namespace engine
