#pragma once
// Named content checks: rules about what the maps must guarantee (index ranges, required
// references) that a field's type cannot say. The content checker runs every registered check
// on every loaded template. Register one in a .cpp:
//
//     SH_REGISTER_CONTENT_CHECK("map spawn points", [](engine::ContentCheckContext& ctx) { ... });
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ContentErrors.h"

namespace engine {

class Component;
class ContentLibrary;
class GameObject;
class Template;

/// What a check sees: one loaded template, and where its faults go.
class ContentCheckContext {
public:
    /// A context for one template of the library, reporting into errors.
    ContentCheckContext(const ContentLibrary& library, std::string templateName, const Template& tmpl,
                        ContentErrors& errors)
        : library_(library), name_(std::move(templateName)), tmpl_(tmpl), errors_(errors) {}

    /// The template's name ("maps/Map0").
    const std::string& templateName() const { return name_; }
    /// The template being checked.
    const Template& tmpl() const { return tmpl_; }
    /// The template's root object (never null for a loaded template).
    GameObject* root() const;
    /// Reports a fault at the file and JSON path that declared the component.
    void Report(const Component& c, std::string_view reason);
    /// Reports a fault at the file and JSON path that declared the object.
    void Report(const GameObject& go, std::string_view reason);
    /// Faults reported through this context.
    int faults() const { return faults_; }

private:
    const ContentLibrary& library_;
    std::string name_;
    const Template& tmpl_;
    ContentErrors& errors_;
    int faults_ = 0;
};

/// A named rule run on every loaded template.
struct ContentCheck {
    std::string name;
    std::function<void(ContentCheckContext&)> run;
};

class ContentCheckRegistry {
public:
    /// The one registry.
    static ContentCheckRegistry& Get();
    /// Adds a check; a second one of the same name replaces the first.
    void Add(std::string name, std::function<void(ContentCheckContext&)> run);
    /// Every check, in the order added.
    const std::vector<ContentCheck>& checks() const { return checks_; }

private:
    std::vector<ContentCheck> checks_;
};

/// Adds a check from a static initialiser (see SH_REGISTER_CONTENT_CHECK).
struct ContentCheckRegistrar {
    ContentCheckRegistrar(std::string name, std::function<void(ContentCheckContext&)> run) {
        ContentCheckRegistry::Get().Add(std::move(name), std::move(run));
    }
};

}  // namespace engine

/// Registers a named check that the content checker runs on every loaded template.
#define SH_REGISTER_CONTENT_CHECK(name, ...) \
    static const ::engine::ContentCheckRegistrar SH_CHECK_REGISTRAR_NAME(__LINE__)(name, __VA_ARGS__)
#define SH_CHECK_REGISTRAR_NAME(line) SH_CHECK_REGISTRAR_NAME2(line)
#define SH_CHECK_REGISTRAR_NAME2(line) shContentCheckRegistrar_##line
