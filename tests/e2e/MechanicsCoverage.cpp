/*
 * Names the mechanics that the map and player templates use, names those a play reached, and
 * reports the difference. The used side walks a template's objects and reflects each component;
 * the reached side samples the live world on rendered frames and listens to bound calls. Both
 * sides spell kinds, rows and methods alike, so comparing them is a plain set lookup. A recorder
 * hears only what happens during its lifetime, so it has to exist before the play starts.
 */
#include "e2e/MechanicsCoverage.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/BoundCallObserver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/core/GameManager.h"
#include "game/core/GameRecords.h"
#include "game/core/MapController.h"
#include "game/items/Items.h"
#include "game/items/SelectionManager.h"
#include "game/player/PlayerMovement.h"

namespace e2e {
namespace {

using engine::Component;
using engine::GameObject;

// The key's field decides which enum its number is read from, so the same value gives different
// names under different fields. A row keyed on Any is named by its status alone.
std::string RowName(const game::DispatchRow& row) {
    std::string name(EnumInfoFor(row.status).NameOf(static_cast<int>(row.status)));
    const game::DispatchKey& k = row.key;
    switch (k.field) {
    case game::DispatchKey::Field::Any: break;
    case game::DispatchKey::Field::TypeItem: name += "/" + std::string(EnumInfoFor(game::TypeItem{}).NameOf(k.value)); break;
    case game::DispatchKey::Field::TypeButton: name += "/" + std::string(EnumInfoFor(game::TypeButton{}).NameOf(k.value)); break;
    case game::DispatchKey::Field::GameItem: name += "/" + std::string(EnumInfoFor(game::GameItem{}).NameOf(k.value)); break;
    }
    return name;
}

// The methods a component's bindings name; its Items record's dispatch row.
class UseReflector final : public engine::Reflector {
public:
    UseReflector(MechanicsList& out) : out_(out) {}
    // type_ is set before Reflect because the field callbacks prefix their names with it. It is
    // the component's own type, so a field declared in a base class is listed under the subclass.
    void Visit(Component& c) {
        type_ = c.typeName();
        c.Reflect(*this);
        if (auto* item = dynamic_cast<game::Items*>(&c))
            if (const game::DispatchRow* row = game::SelectionManager::FindRow(*item)) out_.rows.insert(RowName(*row));
    }
    void BindingField(const char*, engine::MethodBinding& b) override {
        if (!b.IsSet()) return;
        // The name takes the type of the binding's target, not of the component holding the
        // binding, to match what HeardCall records.
        if (Component* target = b.target.get()) out_.methods.insert(std::string(target->typeName()) + "." + b.method);
    }
    // Settings that turn a kind into another mechanic: an enum's member, a switch on, a link set.
    void EnumField(const char* name, engine::EnumSlot slot) override {
        if (name) out_.values.insert(field(name) + "=" + std::string(slot.info->NameOf(slot.get(slot.storage))));
    }
    using engine::Reflector::Field;
    void Field(const char* name, bool& v) override {
        if (name && v) out_.values.insert(field(name) + "=true");
    }
    void RefField(const char* name, engine::RefSlot slot) override {
        // An element without a name borrows the name of the array around it, so several set links
        // in one array give a single entry.
        if (!slot.handle->IsNull()) out_.values.insert(field(name ? name : array_.c_str()) + " set");
    }
    void ArrayField(const char* name, engine::ArrayAccess& a) override {
        // The outer name is put back afterwards, so fields that follow a nested array do not
        // borrow its name.
        const std::string outer = array_;
        if (name) array_ = name;
        for (size_t i = 0; i < a.size(); ++i) a.visit(i, *this);
        array_ = outer;
    }
    // A record's own name is dropped: its fields are listed as if they sat directly on the
    // component.
    void RecordField(const char*, engine::RecordAccess& r) override { r.visit(*this); }

private:
    std::string field(const char* name) const { return type_ + "." + name; }
    MechanicsList& out_;
    std::string type_;
    std::string array_;
};

// Inactive objects are walked too, since play may switch them on later.
void WalkUses(GameObject& go, MechanicsList& out) {
    UseReflector r(out);
    for (const auto& c : go.components()) {
        out.kinds.insert(c->typeName());
        r.Visit(*c);
    }
    for (GameObject* child : go.children()) WalkUses(*child, out);
}

// Horizontal and vertical distance from p to the object: to its box when it has one (the extent of
// a trigger volume is what the player walks into), else to its position.
float DistanceTo(GameObject& go, const glm::vec3& p) {
    engine::Transform& t = go.transform;
    if (auto* box = go.GetComponent<engine::BoxCollider>()) {
        // Clamping in the box's own space takes the object's rotation and scale into account. For
        // an unscaled box of size 2 centred on the origin, a point at (4, 0, 0) clamps to (1, 0,
        // 0), a distance of 3; a point inside gives 0.
        const glm::vec3 local = t.InverseTransformPoint(p);
        const glm::vec3 half = box->size * 0.5f;
        const glm::vec3 nearest = glm::clamp(local, box->center - half, box->center + half);
        return glm::distance(t.TransformPoint(nearest), p);
    }
    return glm::distance(t.position(), p);
}

}  // namespace

// Chapters count from 1 and MapAt from 0. A missing manager, map or template adds nothing instead
// of failing, so the caller has to check that the list is filled.
MechanicsList ShippedMechanics(int chapter) {
    MechanicsList used;
    if (game::GameManager* gm = game::GameManager::ins.get())
        if (const game::Map* m = gm->MapAt(chapter - 1); m && m->mapTemplate)
            if (GameObject* root = m->mapTemplate->root.get()) WalkUses(*root, used);
    if (game::GameController* gc = game::GameController::ins.get(); gc && gc->playerTemplate)
        if (GameObject* root = gc->playerTemplate->root.get()) WalkUses(*root, used);
    return used;
}

// Settings are not compared, because the recorder never fills its values. The distance follows the
// kind's name, so a line can still be matched by its start.
std::vector<std::string> Unreached(const MechanicsList& used, const MechanicsRecorder& recorder) {
    const MechanicsList& reached = recorder.reached();
    std::vector<std::string> out;
    for (const std::string& name : used.kinds) {
        if (reached.kinds.contains(name)) continue;
        std::string line = "kind " + name;
        if (auto it = recorder.nearest().find(name); it != recorder.nearest().end()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, " (the player came no nearer than %.1f m)", it->second);
            line += buf;
        }
        out.push_back(line);
    }
    for (const std::string& name : used.rows)
        if (!reached.rows.contains(name)) out.push_back("row " + name);
    for (const std::string& name : used.methods)
        if (!reached.methods.contains(name)) out.push_back("method " + name);
    return out;
}

MechanicsRecorder::MechanicsRecorder(engine::World& world) : world_(world) {
    // The hook and the observer both hold this pointer, so the destructor must detach both, and
    // the world must outlive the recorder.
    hook_ = world.AddPhaseHook(engine::FramePhase::Render, [this](float) { Sample(); });
    engine::SetBoundCallObserver([this](const Component& target, std::string_view method) { HeardCall(target, method); });
}

MechanicsRecorder::~MechanicsRecorder() {
    engine::SetBoundCallObserver({});
    world_.RemovePhaseHook(hook_);
}

void MechanicsRecorder::HeardCall(const Component& target, std::string_view method) {
    reached_.methods.insert(std::string(target.typeName()) + "." + std::string(method));
    // A use or syringe tap: the row it dispatches on is the one of what is selected now.
    if (method != "Shooting") return;
    auto* selection = dynamic_cast<const game::SelectionManager*>(&target);
    engine::Transform* t = selection ? selection->_selection.get() : nullptr;
    // With nothing selectable under selection, the tap counts as a method call but reaches no row.
    if (!t || !selection->Selectable(t)) return;
    if (auto* item = t->gameObject()->GetComponent<game::Items>())
        if (const game::DispatchRow* row = game::SelectionManager::FindRow(*item)) reached_.rows.insert(RowName(*row));
}

void MechanicsRecorder::Sample() {
    game::GameController* gc = game::GameController::ins.get();
    game::MapController* mc = gc ? gc->mapController.get() : nullptr;
    GameObject* map = mc ? mc->gameObject() : nullptr;
    game::PlayerMovement* player = gc ? gc->playerMovement.get() : nullptr;
    const std::optional<glm::vec3> feet = player ? std::optional<glm::vec3>(player->transform()->position()) : std::nullopt;
    // Screens can show for a frame (a win screen the route leaves at once): they are looked at
    // every frame. The map is large, and a walk passes nothing in a quarter of a second.
    const double now = world_.time.realtimeSinceStartup;
    // The starting value of -1 lets the first sample include the map. After a map walk at 10.00 s,
    // a frame at 10.10 s skips the map and one at 10.25 s walks it again.
    const bool mapToo = lastSample_ < 0 || now - lastSample_ >= 0.25;
    if (mapToo) lastSample_ = now;

    const std::function<void(GameObject&, bool)> walk = [&](GameObject& go, bool inMap) {
        // An inactive object ends the walk of its whole branch.
        if (!go.activeInHierarchy()) return;
        if (&go == map) {
            if (!mapToo) return;
            // The flag is passed by value, so it holds for the map's descendants and not for its
            // siblings.
            inMap = true;
        }
        bool met = !inMap || &go == map;
        if (!met && feet) {
            const float d = DistanceTo(go, *feet);
            met = d <= kReach;
            for (const auto& c : go.components()) {
                // The distance is kept even beyond reach, so that Unreached can tell a near miss
                // from a kind never seen active. Distances of 12 and then 9.5 leave 9.5.
                auto [it, added] = nearest_.try_emplace(c->typeName(), d);
                if (!added) it->second = std::min(it->second, d);
            }
        }
        if (met)
            for (const auto& c : go.components()) reached_.kinds.insert(c->typeName());
        // Children are walked even when their parent was not met, as a child can stand closer to
        // the player.
        for (GameObject* child : go.children()) walk(*child, inMap);
    };
    for (GameObject* root : world_.roots()) walk(*root, false);
}

std::vector<std::string> NotInAnyChapter(const MechanicsList& used, const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const std::string& w : wanted) {
        // Only the first space splits, so "value adsObjToys set" looks for "adsObjToys set". A
        // leading word not handled below, such as "piece", is always returned as lacking.
        const size_t space = w.find(' ');
        const std::string what = w.substr(0, space), name = w.substr(space + 1);
        bool found = false;
        if (what == "kind") found = used.kinds.contains(name);
        else if (what == "row") found = used.rows.contains(name);
        // Methods and settings are named without their kind ("MoveDoorADS", "haveKey=true"): a
        // subclass's record carries its base's fields.
        else if (what == "method" || what == "value") {
            const std::set<std::string>& names = what == "method" ? used.methods : used.values;
            found = std::any_of(names.begin(), names.end(), [&](const std::string& m) {
                // The dot before the suffix makes it a whole name: "haveKey=true" matches
                // "Items.haveKey=true" but would not match a longer field name with the same
                // ending. The size check keeps the index of that dot in range.
                return m.size() > name.size() && m.compare(m.size() - name.size(), name.size(), name) == 0 &&
                       m[m.size() - name.size() - 1] == '.';
            });
        }
        if (!found) out.push_back(w);
    }
    return out;
}

}  // namespace e2e
