#pragma once
// Position, rotation and scale of a GameObject, relative to its parent.
// Left-handed: +X right, +Y up, +Z forward. Euler angles in degrees, applied roll (Z), then
// pitch (X), then yaw (Y); positive pitch looks down, positive yaw turns right.
#include <cstdint>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject* owner) : go_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return go_; }
    /// The parent's transform, or nullptr for a root.
    Transform* parent() const;

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    /// Local Euler angles, each in [0, 360).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    /// World Euler angles, each in [0, 360).
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    /// The world scale, ignoring shear.
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    /// Rotates by Euler angles in degrees about the local or the world axes.
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns so that forward points at the target.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    /// Re-parents; keeps the world pose unless worldPositionStays is false. nullptr makes a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    /// The descendant at a relative path "A/B/C", or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    /// Bumped on every change of this transform's local pose (not its parents').
    uint32_t version() const { return version_; }

    /// Queues this transform in its world's watch list on every later change (see
    /// World::TransformWatch); a new generation there ends the watch.
    void Watch(uint64_t generation) const { watchedIn_ = generation; }

    /// Conversions between the Euler convention and quaternions.
    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

    /// World matrices are cached per transform and reused while neither it nor a parent
    /// changed; false recomputes every query (kept so benchmarks can show what the cache saves).
    static inline bool cacheWorldMatrices = true;

private:
    friend class GameObject;
    friend class World;
    GameObject* go_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint32_t version_ = 0;
    mutable uint64_t watchedIn_ = 0;
    uint64_t queuedIn_ = 0;
    // Every change of the local pose or the parent goes through here.
    void Bump() {
        ++version_;
        if (watchedIn_ != 0) Queue();
    }
    void Queue();

    // The cache: valid while version_, the parent and the parent's stamp are those it was
    // built from. A stamp names one computed matrix (0: none yet), so a parent's recomputation
    // invalidates its children without touching them.
    const glm::mat4& WorldMatrix() const;
    const glm::mat4& InverseWorldMatrix() const;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverseWorld_{1.0f};
    mutable uint64_t stamp_ = 0;
    mutable uint64_t inverseStamp_ = 0;
    mutable uint64_t parentStamp_ = 0;
    mutable const Transform* cachedParent_ = nullptr;
    mutable uint32_t cachedVersion_ = 0;
    static inline uint64_t nextStamp_ = 1;
};

}  // namespace engine
