#pragma once
// The input model: keys, the keyboard axes, touches, the mouse. Backends and test scripts push
// events at any time; the world applies them at the input step of the next frame, so "this
// frame" queries are stable through the whole frame.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};        // pixels, origin bottom-left
    glm::vec2 deltaPosition{0};   // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Kind { Key, Touch, MouseMove, MouseButton, Scroll } kind;
    KeyCode key = KeyCode::None;
    bool down = false;
    int id = 0;  // finger id or mouse button
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0};
};

class Input {
public:
    /// The input the static queries read: the current world's, which the world sets.
    static void SetCurrent(const Input* input);
    // --- queries about the current world's frame ---
    /// Held now.
    static bool GetKey(KeyCode key);
    /// Went down since the last frame.
    static bool GetKeyDown(KeyCode key);
    /// Went up since the last frame.
    static bool GetKeyUp(KeyCode key);
    /// "Horizontal" (A/D, left/right arrows) or "Vertical" (S/W, down/up arrows): -1, 0 or 1;
    /// 0 for any other name.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }
    static int touchCount();
    /// The i-th touch of this frame (a default touch when out of range).
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static glm::vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// A touch began or the left mouse button went down this frame.
    static bool primaryPointerPressedThisFrame();
    static bool mousePresent();

    // --- feeding ---
    void Push(const InputEvent& e) { queue_.push_back(e); }
    void PushKey(KeyCode key, bool down) { Push({InputEvent::Kind::Key, key, down}); }
    void PushTouch(int fingerId, glm::vec2 position, TouchPhase phase);
    void PushMouseMove(glm::vec2 position);
    void PushMouseButton(int button, bool down);
    /// Forgets everything held (focus loss).
    void ReleaseAll();

    /// The world's input step: ends last frame's edges, then applies the queued events.
    void BeginFrame();
    void ApplyQueued();

    // Direct state, for the static queries and tools.
    bool Key(KeyCode k) const { return held_[Index(k)]; }
    bool KeyDown(KeyCode k) const { return down_[Index(k)]; }
    bool KeyUp(KeyCode k) const { return up_[Index(k)]; }
    const std::vector<Touch>& touchList() const { return touches_; }
    glm::vec2 mouse() const { return mouse_; }
    bool mouseHeld(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool mouseDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    bool mouseUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
    bool hasMouse() const { return hasMouse_; }

private:
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void Apply(const InputEvent& e);

    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    bool held_[kKeys] = {};
    bool down_[kKeys] = {};
    bool up_[kKeys] = {};
    std::vector<Touch> touches_;
    std::vector<int> endNextFrame_;  // fingers that began and ended within one frame
    std::vector<InputEvent> queue_;
    glm::vec2 mouse_{0};
    bool mouseHeld_[3] = {};
    bool mouseDown_[3] = {};
    bool mouseUp_[3] = {};
    bool hasMouse_ = false;
};

}  // namespace engine
