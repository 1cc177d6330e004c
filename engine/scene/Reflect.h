#pragma once
// Every component lists its data fields once, in Reflect(Reflector&):
//
//     void Reflect(Reflector& r) override { r("speed", speed)("door", door)("points", points); }
//
// The scene loader, the content checker, the template copier (to remap references) and the
// tools are all reflectors: one declaration serves them all.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Asset.h"
#include "engine/scene/Color.h"
#include "engine/scene/Enum.h"
#include "engine/scene/MethodBinding.h"
#include "engine/scene/Ref.h"

namespace engine {

class Reflector;

/// A reference field seen without its static type.
struct RefSlot {
    Handle* handle;
    RefTarget target;
    const char* typeName;                 // "GameObject", "Transform" or the component's name
    bool (*accepts)(const Component*);    // component refs: is this component of the field's type
};

/// An enum field seen without its static type.
struct EnumSlot {
    void* storage;
    const EnumInfo* info;
    int (*get)(const void*);
    void (*set)(void*, int);
};

/// An asset field seen without its static type.
struct AssetSlot {
    void* storage;
    const char* kind;
    Asset* (*get)(const void*);
    bool (*set)(void*, const std::shared_ptr<Asset>&);  // false when the asset is of another kind
};

class ArrayAccess {
public:
    virtual ~ArrayAccess() = default;
    virtual size_t size() const = 0;
    virtual void resize(size_t n) = 0;
    /// Visits element i as a nameless field.
    virtual void visit(size_t i, Reflector& r) = 0;
};

class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    /// Visits the record's own fields.
    virtual void visit(Reflector& r) = 0;
};

/// A plain record nested in a component: any type with `void Reflect(Reflector&)`.
template <class T>
concept ReflectedRecord = requires(T& t, Reflector& r) { t.Reflect(r); };

class Reflector {
public:
    virtual ~Reflector() = default;

    // Field kinds. A nameless call (name == nullptr) is an array element.
    virtual void Field(const char* name, bool& v) {}
    virtual void Field(const char* name, int32_t& v) {}
    virtual void Field(const char* name, int64_t& v) {}
    virtual void Field(const char* name, float& v) {}
    virtual void Field(const char* name, double& v) {}
    virtual void Field(const char* name, std::string& v) {}
    virtual void Field(const char* name, glm::vec2& v) {}
    virtual void Field(const char* name, glm::vec3& v) {}
    virtual void Field(const char* name, glm::vec4& v) {}
    virtual void Field(const char* name, Color& v) {}
    /// Quaternions travel as Euler angles in degrees.
    virtual void Field(const char* name, glm::quat& v) {}
    virtual void EnumField(const char* name, EnumSlot slot) {}
    virtual void RefField(const char* name, RefSlot slot) {}
    virtual void AssetField(const char* name, AssetSlot slot) {}
    virtual void BindingField(const char* name, MethodBinding& binding) {}
    virtual void ArrayField(const char* name, ArrayAccess& array) {}
    virtual void RecordField(const char* name, RecordAccess& record) {}

    /// Declares one field; returns *this so declarations chain.
    template <class T>
    Reflector& operator()(const char* name, T& value);
};

namespace detail {

template <class E>
EnumSlot MakeEnumSlot(E& e) {
    return EnumSlot{&e, &EnumInfoFor(e),
                    [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); },
                    [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); }};
}

template <class T>
RefSlot MakeRefSlot(Ref<T>& ref) {
    const char* typeName;
    if constexpr (std::is_same_v<T, GameObject>) typeName = "GameObject";
    else if constexpr (std::is_same_v<T, Transform>) typeName = "Transform";
    else typeName = T::TypeName;
    bool (*accepts)(const Component*) = nullptr;
    if constexpr (Ref<T>::Target() == RefTarget::Component)
        accepts = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    return RefSlot{&ref.handleSlot(), Ref<T>::Target(), typeName, accepts};
}

template <class T>
AssetSlot MakeAssetSlot(AssetRef<T>& a) {
    return AssetSlot{&a, T::Kind, [](const void* p) -> Asset* { return static_cast<const AssetRef<T>*>(p)->get(); },
                     [](void* p, const std::shared_ptr<Asset>& asset) {
                         auto typed = std::dynamic_pointer_cast<T>(asset);
                         if (asset && !typed) return false;
                         static_cast<AssetRef<T>*>(p)->Set(std::move(typed));
                         return true;
                     }};
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};

template <class T>
class VectorAccess final : public ArrayAccess {
public:
    explicit VectorAccess(std::vector<T>& v) : v_(v) {}
    size_t size() const override { return v_.size(); }
    void resize(size_t n) override { v_.resize(n); }
    void visit(size_t i, Reflector& r) override { r(nullptr, v_[i]); }

private:
    std::vector<T>& v_;
};

template <class T>
class RecordOf final : public RecordAccess {
public:
    explicit RecordOf(T& t) : t_(t) {}
    void visit(Reflector& r) override { t_.Reflect(r); }

private:
    T& t_;
};

}  // namespace detail

template <class T>
Reflector& Reflector::operator()(const char* name, T& value) {
    if constexpr (ReflectedEnum<T>) {
        EnumField(name, detail::MakeEnumSlot(value));
    } else if constexpr (detail::IsRef<T>::value) {
        RefField(name, detail::MakeRefSlot(value));
    } else if constexpr (detail::IsAssetRef<T>::value) {
        AssetField(name, detail::MakeAssetSlot(value));
    } else if constexpr (std::is_same_v<T, MethodBinding>) {
        BindingField(name, value);
    } else if constexpr (detail::IsVector<T>::value) {
        detail::VectorAccess<typename T::value_type> access(value);
        ArrayField(name, access);
    } else if constexpr (ReflectedRecord<T>) {
        detail::RecordOf<T> access(value);
        RecordField(name, access);
    } else {
        static_assert(requires(Reflector& r) { r.Field(name, value); }, "field type the reflector does not know");
        Field(name, value);
    }
    return *this;
}

}  // namespace engine
