#pragma once
// Shared assets that scene data names: templates, materials, textures, sprites, sound and
// animation clips. Two fields naming the same asset hold the same object.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/EngineError.h"

namespace engine {

class Reflector;

class Asset {
public:
    virtual ~Asset() = default;
    /// The name scene data uses for it.
    std::string name;
    /// The asset kind ("Material", "Template", ...), as each class declares in `Kind`.
    virtual const char* kind() const = 0;
    /// Lists the fields its recipe in content/ may set (see Reflect.h).
    virtual void Reflect(Reflector& r) {}
    /// Called once its fields are loaded (a clip synthesises its samples here). Returns an
    /// error text, empty when all is well.
    virtual std::string OnLoaded() { return {}; }
};

/// Asset kinds by name, so content/ can declare assets as recipes.
class AssetRegistry {
public:
    static AssetRegistry& Get() {
        static AssetRegistry r;
        return r;
    }
    void Add(std::string kind, std::function<std::shared_ptr<Asset>()> create) {
        kinds_[std::move(kind)] = std::move(create);
    }
    /// A fresh asset of that kind, or nullptr for an unknown kind.
    std::shared_ptr<Asset> Create(std::string_view kind) const {
        auto it = kinds_.find(kind);
        return it == kinds_.end() ? nullptr : it->second();
    }
    bool Has(std::string_view kind) const { return kinds_.find(kind) != kinds_.end(); }

private:
    std::map<std::string, std::function<std::shared_ptr<Asset>()>, std::less<>> kinds_;
};

template <class T>
struct AssetRegistrar {
    AssetRegistrar() { AssetRegistry::Get().Add(T::Kind, [] { return std::make_shared<T>(); }); }
};

/// A field that names an asset of type T (T declares `static constexpr const char* Kind`).
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> p) : ptr_(std::move(p)) {}

    T* get() const { return ptr_.get(); }
    explicit operator bool() const { return ptr_ != nullptr; }
    /// Throws EngineError when no asset is set.
    T* operator->() const {
        if (!ptr_) throw EngineError(std::string("no ") + T::Kind + " asset set");
        return ptr_.get();
    }
    T& operator*() const { return *operator->(); }
    const std::shared_ptr<T>& shared() const { return ptr_; }
    void Set(std::shared_ptr<T> p) { ptr_ = std::move(p); }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.ptr_ == b.ptr_; }

private:
    std::shared_ptr<T> ptr_;
};

}  // namespace engine

/// Registers an asset class (with `static constexpr const char* Kind`) for content recipes.
#define SH_REGISTER_ASSET(Class) static const ::engine::AssetRegistrar<Class> SH_ASSET_REGISTRAR_NAME(__LINE__)
#define SH_ASSET_REGISTRAR_NAME(line) SH_ASSET_REGISTRAR_NAME2(line)
#define SH_ASSET_REGISTRAR_NAME2(line) shAssetRegistrar_##line
