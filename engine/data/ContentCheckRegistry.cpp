/*
 * Keeps the named checks in order and turns the component or object a check complains about into a
 * file and path for the error line.
 */
#include "engine/data/ContentCheckRegistry.h"

#include "engine/data/ContentLibrary.h"

namespace engine {

GameObject* ContentCheckContext::root() const { return tmpl_.root.get(); }

void ContentCheckContext::Report(const Component& c, std::string_view reason) {
    ++faults_;
    // With no recorded origin, the type name goes into the reason so the fault can still be found.
    if (const ContentOrigin* o = library_.OriginOf(c)) errors_.Add(o->file, o->path, reason);
    else errors_.Add("templates/" + name_ + ".json", "", std::string(c.typeName()) + ": " + std::string(reason));
}

void ContentCheckContext::Report(const GameObject& go, std::string_view reason) {
    ++faults_;
    if (const ContentOrigin* o = library_.OriginOf(go)) errors_.Add(o->file, o->path, reason);
    else errors_.Add("templates/" + name_ + ".json", "", go.path() + ": " + std::string(reason));
}

ContentCheckRegistry& ContentCheckRegistry::Get() {
    // Built on first use, so registrars in static initialisers may run in any order.
    static ContentCheckRegistry registry;
    return registry;
}

void ContentCheckRegistry::Add(std::string name, std::function<void(ContentCheckContext&)> run) {
    for (ContentCheck& c : checks_)
        if (c.name == name) {
            // Replaced in place, so the check keeps its position in the run order.
            c.run = std::move(run);
            return;
        }
    checks_.push_back(ContentCheck{std::move(name), std::move(run)});
}

}  // namespace engine
