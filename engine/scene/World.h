#pragma once
// The world owns every object and component and is the only caller of their hooks.
//
// One frame (Step):
//   1. input: the input phase hooks (backends poll, scripts feed), the queued events applied,
//      then the input-applied hooks (pointer routing)
//   2. physics: the fixed steps that are due (0.02 s of game time each, at most
//      maxPhysicsStepsPerFrame): FixedUpdate of started components, then the physics phase
//      hooks (simulation, then trigger and contact callbacks)
//   3. Start of every component that became active and enabled before this pass began
//   4. Update of started components, in creation order
//   5. routines whose wait is over
//   6. delayed calls that are due
//   7. tween phase hooks
//   8. camera director phase hooks
//   9. destructions requested this frame: OnDisable then OnDestroy, children first
//  10. a requested scene load
//  11. render phase hooks
//
// Lifecycle:
//   - Activation walks the subtree depth-first, parent before children, components in their
//     order; each gets Awake (first time only) then OnEnable (if enabled) before the walk moves
//     on. Deactivation walks the same order with OnDisable. The walk re-reads the live state at
//     every step, so hooks may activate, deactivate, create or destroy anything.
//   - Awake of an object created inactive waits for its first activation.
//   - An object pending destruction gets no further OnEnable, Start, Update or FixedUpdate.
//   - Routines stop when their object becomes inactive or is destroyed; delayed calls survive
//     deactivation and end with destruction.
//   - Every hook, routine step and delayed call runs inside a boundary that catches an
//     EngineError (or any std::exception), logs one error line naming the object, ends that
//     routine, and lets play go on.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/input/Input.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/Time.h"

namespace engine {

/// Extra machinery owned by a world (physics, tweens, audio, ...), created on first use.
class WorldService {
public:
    virtual ~WorldService() = default;
};

/// Input hooks run before the frame's input is applied (backends push events there);
/// InputApplied hooks run right after (pointer routing reads the applied input).
enum class FramePhase { Input, InputApplied, Physics, Tweens, CameraDirector, Render };

class World : private RoutineOwners {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that Ref, Time and Input resolve against (the newest live one).
    static World* Current();

    // --- objects ---
    /// Creates an object (active unless told otherwise) under parent, or as a root.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr, bool active = true);
    /// Copies a template tree; references inside the copy point inside the copy. The copy is
    /// placed at (position, rotation) in world space, under parent when given.
    GameObject* Instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);
    /// Copies a template tree keeping its root's local pose.
    GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);
    /// Copies any object tree the same way (the copy becomes a sibling root when no parent).
    GameObject* InstantiateObject(const GameObject& source, GameObject* parent = nullptr);
    /// Marks the object and its subtree for destruction at the end of the frame.
    void Destroy(GameObject* go);
    /// Marks one component for destruction at the end of the frame.
    void Destroy(Component* c);
    /// Keeps a root object (and its subtree) through scene loads.
    void DontDestroyOnLoad(GameObject* go);

    /// An empty template tree to fill (the loader does so); it lives until the world ends.
    std::shared_ptr<Template> CreateTemplate(std::string name);

    /// While suspended, new objects and components get no hooks; Resume runs the activation
    /// of everything created meanwhile. Nests.
    void SuspendActivation();
    void ResumeActivation();

    // --- finding ---
    /// The object at an absolute path "Root/Child/Leaf" among live scene objects, or nullptr.
    GameObject* Find(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    /// Live objects (templates excluded); for tests and tools.
    size_t objectCount() const;

    // --- frames ---
    /// Runs one frame of `frameTime` real seconds.
    void Step(double frameTime);
    TimeState time;
    Input input;
    /// The application's target frame rate (-1: platform default).
    int targetFrameRate = -1;
    /// Delivers OnApplicationPause to every active, enabled component.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return appPaused_; }

    /// Adds a hook called once per frame at the phase (Physics: once per physics step).
    /// Hooks of one phase run in the order of `order`, then of adding. Returns an id.
    int AddPhaseHook(FramePhase phase, std::function<void(float dt)> hook, int order = 0);
    void RemovePhaseHook(int id);

    // --- scenes ---
    using SceneBuilder = std::function<void(World&)>;
    /// The scenes by build index.
    void SetScenes(std::vector<SceneBuilder> scenes);
    /// Loads a scene at the end of this frame: every object not kept by DontDestroyOnLoad is
    /// destroyed (with its hooks), then the scene is built and activated.
    void LoadScene(int buildIndex);
    /// Loads a scene at once (start-up and tests).
    void LoadSceneNow(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    size_t sceneCount() const { return scenes_.size(); }

    // --- services ---
    template <class S>
    S& Service();
    template <class S>
    S* FindService() const;

    RoutineScheduler& routines() { return routines_; }
    /// Number of hook, routine and delayed-call failures contained so far.
    int containedErrors() const { return containedErrors_; }

    // --- engine internals (used by Ref, GameObject and Component) ---
    GameObject* ResolveObject(Handle h) const;
    Component* ResolveComponent(Handle h) const;
    void OnActiveChanged(GameObject* go);
    void OnEnabledChanged(Component* c);
    Component* RegisterComponent(GameObject* go, std::unique_ptr<Component> c);
    /// Runs fn inside the containment boundary; false when it failed.
    bool Guard(const Component* c, const char* what, const std::function<void()>& fn);
    void ScheduleCall(Component* owner, std::string name, std::function<void()> fn, double delay);
    void CancelCalls(Component* owner, std::string_view name, bool all);
    bool HasCall(const Component* owner, std::string_view name) const;
    void ReparentInternal(GameObject* go, GameObject* newParent);
    void SetSiblingIndexInternal(GameObject* go, int index);

    /// Transforms one service watches (the physics world: every level above a static collider).
    /// A watched transform that changes its pose or parent queues itself here once per round, so
    /// the watcher's work follows what changed rather than what exists. Re-marking starts a new
    /// generation, which unwatches every earlier mark at once.
    struct TransformWatch {
        uint64_t generation = 1;
        uint64_t round = 1;
        std::vector<Transform*> changed;
    };
    TransformWatch& transformWatch() { return transformWatch_; }

private:
    TransformWatch transformWatch_;
    int RoutineCount(RoutineOwner owner) const override;
    void AddRoutineCount(RoutineOwner owner, int delta) override;
    std::string RoutineOwnerName(RoutineOwner owner) const override;

    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 1;
    };
    struct PhaseHook {
        int id;
        int order;
        std::function<void(float)> fn;
        bool dead = false;
    };
    struct DelayedCall {
        Component* owner;
        Handle ownerHandle;
        std::string name;
        double due;
        std::function<void()> fn;
        bool dead = false;
    };

    GameObject* NewObject(std::string name, GameObject* parent, bool active, bool isTemplate);
    GameObject* CopyTree(const GameObject& src, GameObject* parent, std::unordered_map<Handle, Handle>& objMap,
                         std::unordered_map<Handle, Handle>& compMap, std::vector<GameObject*>& created);
    void Refresh(GameObject* go);
    void Activate(GameObject* go);
    void RunPhase(FramePhase phase, float dt);
    void RunFixedStep();
    void RunStarts();
    void RunUpdates();
    void RunDelayedCalls();
    void FlushDestroyed();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunDestroyHooks(Component* c);
    void FreeObject(GameObject* go);
    void ListComponent(Component* c);
    void PrepareLists();
    void DetachFromParent(GameObject* go);
    void DestroyEverything();

    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<uint32_t> freeComponents_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> templateRoots_;
    std::vector<std::shared_ptr<Template>> templates_;
    std::vector<Component*> updateList_;
    std::vector<Component*> fixedList_;
    std::vector<Component*> toList_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingDestroyComponents_;
    // Per phase; boxed so a hook may add hooks while its phase runs.
    std::vector<std::unique_ptr<PhaseHook>> hooks_[6];
    int runningPhases_ = 0;
    std::vector<DelayedCall> calls_;
    std::vector<SceneBuilder> scenes_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
    std::vector<std::type_index> serviceOrder_;
    std::vector<GameObject*> suspendedCreated_;
    RoutineScheduler routines_;
    World* previousCurrent_ = nullptr;
    uint64_t nextCreationSeq_ = 1;
    uint32_t baseGeneration_ = 1;
    int nextHookId_ = 1;
    int suspendDepth_ = 0;
    int activeScene_ = -1;
    int requestedScene_ = -1;
    int containedErrors_ = 0;
    double fixedAccumulator_ = 0;
    bool appPaused_ = false;
    bool listsDirty_ = false;
    bool destroyingAll_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (GameObject* root : roots_)
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class S>
S& World::Service() {
    auto it = services_.find(typeid(S));
    if (it != services_.end()) return static_cast<S&>(*it->second);
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    services_.emplace(typeid(S), std::move(s));
    serviceOrder_.push_back(typeid(S));
    return ref;
}

template <class S>
S* World::FindService() const {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
}

}  // namespace engine
