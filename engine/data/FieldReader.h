#pragma once
// The reflector that fills fields from JSON: each field declared in Reflect takes the member
// of the same name, checked against the field's kind. References and bindings are recorded in
// the context's pending links and linked once the whole file is built.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/LoadContext.h"

namespace engine {

/// Longest array a field may take from content.
inline constexpr size_t kMaxContentArray = 65536;

/// The reflector that reads a component's, record's or asset's fields from JSON.
class FieldReader final : public Reflector {
public:
    /// Reads the members of `object` (at JSON path `path`) into the fields they name; `owner`
    /// names the component or asset type in messages; `reserved` members belong to the caller.
    FieldReader(LoadContext& ctx, const Json& object, std::string path, std::string owner = {},
                std::initializer_list<std::string_view> reserved = {});
    /// Reads one value into the nameless field visited next (an array element, an override).
    static FieldReader ForValue(LoadContext& ctx, const Json& value, std::string path);

    /// Reports each member that no field took, as an unknown field.
    void ReportUnknown();
    /// True once a field took the value (value mode) or some member (object mode).
    bool tookAny() const { return tookAny_; }

    // Each field kind reads its JSON form (see docs/scene-format.md) and reports a mismatch.
    void Field(const char* name, bool& v) override;
    void Field(const char* name, int32_t& v) override;
    void Field(const char* name, int64_t& v) override;
    void Field(const char* name, float& v) override;
    void Field(const char* name, double& v) override;
    void Field(const char* name, std::string& v) override;
    void Field(const char* name, glm::vec2& v) override;
    void Field(const char* name, glm::vec3& v) override;
    void Field(const char* name, glm::vec4& v) override;
    void Field(const char* name, Color& v) override;
    void Field(const char* name, glm::quat& v) override;
    void EnumField(const char* name, EnumSlot slot) override;
    void RefField(const char* name, RefSlot slot) override;
    void AssetField(const char* name, AssetSlot slot) override;
    void BindingField(const char* name, MethodBinding& binding) override;
    void ArrayField(const char* name, ArrayAccess& array) override;
    void RecordField(const char* name, RecordAccess& record) override;

private:
    FieldReader(LoadContext& ctx, const Json* value, std::string path);
    /// The JSON value for this field and its path, or nullptr when content leaves it alone.
    const Json* Take(const char* name, std::string& path);

    LoadContext& ctx_;
    const Json* object_ = nullptr;   // object mode
    const Json* value_ = nullptr;    // value mode
    std::string path_;
    std::string owner_;
    std::vector<std::string_view> reserved_;
    std::vector<std::string> taken_;
    bool tookAny_ = false;
};

/// "a string", "an array", ...: what a JSON value is, for messages.
std::string DescribeJson(const Json& j);

}  // namespace engine
