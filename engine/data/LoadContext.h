#pragma once
// State shared by the readers of one content file while it loads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ContentErrors.h"
#include "engine/data/ContentJson.h"
#include "engine/scene/Reflect.h"

namespace engine {

/// Finds the asset a field names; implemented by the content library.
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    /// The asset of that kind and name, or nullptr with why not. Faults inside the asset's own
    /// recipe or template go to errors under that file.
    virtual std::shared_ptr<Asset> ResolveAsset(std::string_view kind, std::string_view name, std::string& whyNot,
                                                ContentErrors& errors) = 0;
};

/// A reference or binding read from a field, linked once the whole file is built (it may
/// point forward).
struct PendingLink {
    enum class Kind { Ref, Binding };
    Kind kind = Kind::Ref;
    RefSlot slot{};                     // Kind::Ref
    MethodBinding* binding = nullptr;   // Kind::Binding
    std::string text;                   // the reference without its '@'
    std::string method;                 // Kind::Binding
    Json arg;                           // Kind::Binding; null when absent
    std::string file;
    std::string path;
};

/// The file being read, where its faults and references go.
struct LoadContext {
    AssetResolver* assets = nullptr;
    ContentErrors* errors = nullptr;
    /// Set by any error: the file is refused.
    bool* failed = nullptr;
    std::string file;
    /// Where references go; nullptr where objects cannot be referenced (asset recipes).
    std::vector<PendingLink>* links = nullptr;
    /// Objects, components and array elements this load may still make; includes multiply
    /// content, so one file could otherwise ask for more than memory holds.
    size_t* budget = nullptr;

    /// Reports a fault at a JSON path of the current file and marks the load failed.
    void Error(std::string_view path, std::string_view reason) const {
        errors->Add(file, path, reason);
        *failed = true;
    }
    /// Takes n units of the budget; false (reported once) when it is spent.
    bool Spend(size_t n, std::string_view path) const {
        if (!budget) return true;
        if (*budget == kSpent) return false;
        if (*budget >= n) {
            *budget -= n;
            return true;
        }
        *budget = kSpent;
        Error(path, "too much content: more objects, components and array elements than one load may make "
                    "(check what the includes multiply)");
        return false;
    }
    /// The default budget of one load: far above any map, far below what exhausts memory.
    static constexpr size_t kContentBudget = 250'000;
    static constexpr size_t kSpent = static_cast<size_t>(-1);
};

}  // namespace engine
