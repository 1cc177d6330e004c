#pragma once
// The bot's fingers on the touch screen: one holds the movement stick, one drags on the look
// pad, one taps. Every motion is a touch event pushed into the world's input, so it goes
// through the same pointer routing as a player's finger.
#include <optional>

#include <glm/vec2.hpp>

namespace engine {
enum class TouchPhase;
class World;
}  // namespace engine

namespace app::bot {

/// Three fingers, each at most once down, moved only through pushed touch events.
class Fingers {
public:
    /// Finger ids: fixed, so the game's per-finger state never mixes two of them.
    static constexpr int kStickFinger = 0;
    static constexpr int kLookFinger = 1;
    static constexpr int kTapFinger = 2;

    /// Touches this world's input.
    explicit Fingers(engine::World& world) : world_(world) {}

    /// Called once at the start of each bot frame: lifts last frame's tap.
    void BeginFrame();

    /// Holds the stick: lands at `origin` when not yet down, then rests at origin + offset.
    void HoldStick(glm::vec2 origin, glm::vec2 offset);
    /// Lifts the stick finger (no-op when up).
    void ReleaseStick();
    /// Whether the stick finger is down.
    bool stickHeld() const { return stick_.has_value(); }

    /// Drags the look finger by `delta` pixels this frame; lands at `origin` first when it is
    /// up (that frame turns nothing). Lifts and lands again once it would leave `bounds`.
    void Drag(glm::vec2 origin, glm::vec2 delta, glm::vec2 boundsMin, glm::vec2 boundsMax);
    /// Lifts the look finger (no-op when up).
    void ReleaseLook();
    /// Whether the look finger is down.
    bool lookHeld() const { return look_.has_value(); }

    /// Puts the tap finger down at p; it lifts at the next BeginFrame. Ignored while canTap()
    /// is false.
    void Tap(glm::vec2 p);
    /// False from a Tap until the frame after its lift (a landing in the lift's own frame would
    /// swallow the lift).
    bool canTap() const { return !tap_ && !lifted_; }

    /// Lifts every finger.
    void ReleaseAll();

private:
    struct Held {
        glm::vec2 origin;
        glm::vec2 position;
    };
    void Push(int finger, glm::vec2 p, engine::TouchPhase phase);
    // Lifts the tap finger when it is down.
    void LiftTap();

    engine::World& world_;
    std::optional<Held> stick_;
    std::optional<Held> look_;
    std::optional<glm::vec2> tap_;
    bool lifted_ = false;
    // Fingers lifted this frame: they land again next frame at the earliest.
    bool stickLifted_ = false;
    bool lookLifted_ = false;
};

}  // namespace app::bot
