/*
 * Fill parses the text and passes a JsonFill to the target's Reflect, which calls back with a name
 * and a reference for each field. Get looks the name up and notes it as used, and the overloads
 * write the value; an absent key leaves the field as it was. ExpectAllKeysUsed must run after
 * Reflect, since it reports the keys that no field asked for. Records and array elements each get
 * a JsonFill of their own.
 */
#pragma once
// Fills an asset's or component's fields from a JSON object through its Reflect, the way
// content/ recipes reach it (a test stand-in for the scene loader; unknown keys fail the test).
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/Reflect.h"

namespace rendertest {

class JsonFill final : public engine::Reflector {
public:
    explicit JsonFill(const nlohmann::json& j) : j_(j) {}

    void Field(const char* n, bool& v) override { Read(n, v); }
    void Field(const char* n, int32_t& v) override { Read(n, v); }
    void Field(const char* n, int64_t& v) override { Read(n, v); }
    void Field(const char* n, float& v) override { Read(n, v); }
    void Field(const char* n, double& v) override { Read(n, v); }
    void Field(const char* n, std::string& v) override { Read(n, v); }
    void Field(const char* n, glm::vec2& v) override { Vec(n, &v.x, 2); }
    void Field(const char* n, glm::vec3& v) override { Vec(n, &v.x, 3); }
    void Field(const char* n, glm::vec4& v) override { Vec(n, &v.x, 4); }
    void Field(const char* n, engine::Color& v) override { Vec(n, &v.r, 4); }
    void EnumField(const char* n, engine::EnumSlot slot) override {
        if (const auto* j = Get(n)) {
            int value = slot.info->ValueOf(j->get<std::string>());
            // ASSERT returns from this function on failure, so an unknown name never reaches the
            // setter.
            ASSERT_GE(value, 0) << "no member " << *j;
            slot.set(slot.storage, value);
        }
    }
    void ArrayField(const char* n, engine::ArrayAccess& a) override {
        const auto* j = Get(n);
        if (!j) return;
        // The array takes the JSON's length before its elements are visited, so leftover defaults
        // don't survive.
        a.resize(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            JsonFill element((*j)[i], true);
            a.visit(i, element);
        }
    }
    void RecordField(const char* n, engine::RecordAccess& r) override {
        if (const auto* j = Get(n)) {
            JsonFill inner(*j);
            r.visit(inner);
            // The outer object notes just the record's own name, so the keys inside have to be
            // checked here.
            inner.ExpectAllKeysUsed();
        }
    }
    void ExpectAllKeysUsed() const {
        if (!j_.is_object()) return;
        for (const auto& [key, value] : j_.items()) EXPECT_TRUE(used_.count(key)) << "unknown field " << key;
    }

private:
    JsonFill(const nlohmann::json& j, bool element) : j_(j), element_(element) {}
    const nlohmann::json* Get(const char* n) {
        // Array elements have no name: a null name then means the element's value itself.
        if (element_ && !n) return &j_;
        // The key must be known to exist, because operator[] on a const object may not be used
        // with a missing one.
        if (!n || !j_.is_object() || !j_.contains(n)) return nullptr;
        used_.insert(n);
        return &j_[n];
    }
    template <class T>
    void Read(const char* n, T& v) {
        if (const auto* j = Get(n)) v = j->get<T>();
    }
    // Writes through consecutive floats. A shorter array leaves the remaining components alone,
    // and extra items are ignored. JSON has no NaN, so null stands for it.
    void Vec(const char* n, float* out, int count) {
        if (const auto* j = Get(n))
            for (int i = 0; i < count && i < static_cast<int>(j->size()); ++i)
                out[i] = (*j)[i].is_null() ? std::numeric_limits<float>::quiet_NaN() : (*j)[i].get<float>();
    }

    // A reference, not a copy: the JSON must outlive this object.
    const nlohmann::json& j_;
    bool element_ = false;
    std::set<std::string> used_;
};

/// Fills target from a JSON text and returns it, failing the test on unknown keys.
template <class T>
T& Fill(T& target, const std::string& jsonText) {
    const nlohmann::json j = nlohmann::json::parse(jsonText);
    JsonFill fill(j);
    target.Reflect(fill);
    fill.ExpectAllKeysUsed();
    return target;
}

}  // namespace rendertest
