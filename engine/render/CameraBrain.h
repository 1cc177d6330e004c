#pragma once
// The camera director. It sits on the main camera and, every frame at the camera-director
// phase, puts that object where the live virtual camera wants it (see VirtualCamera.h).
//
// When the live camera changes it blends position (straight line) and rotation (shortest
// arc) from the pose the camera has at that moment, which may be mid-blend, to the new live
// camera's current pose, eased in and out (BlendEase: 3t^2 - 2t^3), over defaultBlendTime
// seconds; 0 or less cuts. The blend time is read when the director notices the change (its
// tick in that frame), so setting it in the same frame as the switch, before or after, counts;
// a blend under way keeps the time it started with. The first live camera after the director
// is enabled is a cut. With no live camera the object keeps its pose and code may move it.
// Blends run on game time (frozen at time scale 0) unless ignoreTimeScale is set.
#include <glm/gtc/quaternion.hpp>

#include "engine/render/RenderList.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class CameraBrain : public Component {
    SH_COMPONENT(CameraBrain)
public:
    /// Seconds a change of live camera takes; settable at any moment.
    float defaultBlendTime = 2.0f;
    /// Blend on real time instead of game time.
    bool ignoreTimeScale = false;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The virtual camera it shows or blends towards, as of its last tick (nullptr for none).
    VirtualCamera* activeVirtualCamera() const { return state_.live.get(); }
    /// True while a change of live camera is being blended.
    bool isBlending() const { return state_.blending; }
    /// Seconds into the blend under way (0 when not blending).
    float blendElapsed() const { return state_.blending ? state_.elapsed : 0.0f; }
    /// Full length of the blend under way (0 when not blending).
    float blendDuration() const { return state_.blending ? state_.duration : 0.0f; }

    /// The blend's ease: 0 at 0, 1 at 1, 0.5 at 0.5, flat at both ends.
    static float BlendEase(float t);

    /// Chooses the live camera and moves its object (the render world calls this once per
    /// frame at the camera-director phase; dt is that frame's game time).
    void Tick(float dt);

private:
    template <class>
    friend class RenderList;
    RenderSlot renderSlot_;
    // Per-instance state: copies start fresh.
    struct State {
        Ref<VirtualCamera> live;
        bool everLive = false;
        bool blending = false;
        bool started = false;  // the blend's first tick has run
        CameraPose from;
        float elapsed = 0;
        float duration = 0;
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
        void Reset() {
            live.Reset();
            everLive = blending = started = false;
            elapsed = duration = 0;
        }
    } state_;
};

}  // namespace engine
