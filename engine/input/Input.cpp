/*
 * Turns queued input events into per-frame state and answers static queries from it. ApplyQueued
 * drains queue_ through Apply into the key, mouse and touch state, and the static getters read
 * that state from the instance last given to SetCurrent. BeginFrame wipes the one-frame flags, so
 * it has to run before ApplyQueued in a frame; the other way round, new presses would be erased
 * before a getter saw them. With no current instance the getters return false, zero or empty
 * values.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {
namespace {
// Not owned here: SetCurrent only stores the pointer, so the instance must outlive its use or be
// replaced, with nullptr if need be.
const Input* g_current = nullptr;
const Input* Current() { return g_current; }
}  // namespace

void Input::SetCurrent(const Input* input) { g_current = input; }

bool Input::GetKey(KeyCode key) { auto* in = Current(); return in && in->Key(key); }
bool Input::GetKeyDown(KeyCode key) { auto* in = Current(); return in && in->KeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { auto* in = Current(); return in && in->KeyUp(key); }

float Input::GetAxis(std::string_view axis) {
    auto* in = Current();
    if (!in) return 0;
    // Two keys for the same direction count once and opposite directions cancel: A with LeftArrow
    // gives -1, A with D gives 0.
    auto pair = [&](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
        float v = 0;
        if (in->Key(pos1) || in->Key(pos2)) v += 1;
        if (in->Key(neg1) || in->Key(neg2)) v -= 1;
        return v;
    };
    if (axis == "Horizontal") return pair(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    if (axis == "Vertical") return pair(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    return 0;
}

int Input::touchCount() { auto* in = Current(); return in ? static_cast<int>(in->touches_.size()) : 0; }
Touch Input::GetTouch(int index) {
    auto* in = Current();
    if (!in || index < 0 || static_cast<size_t>(index) >= in->touches_.size()) return {};
    return in->touches_[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() {
    // The function returns a reference, so the empty case needs a vector that outlives the call.
    static const std::vector<Touch> none;
    auto* in = Current();
    return in ? in->touches_ : none;
}
glm::vec2 Input::mousePosition() { auto* in = Current(); return in ? in->mouse_ : glm::vec2(0); }
bool Input::GetMouseButton(int b) { auto* in = Current(); return in && in->mouseHeld(b); }
bool Input::GetMouseButtonDown(int b) { auto* in = Current(); return in && in->mouseDown(b); }
bool Input::GetMouseButtonUp(int b) { auto* in = Current(); return in && in->mouseUp(b); }
bool Input::mousePresent() { auto* in = Current(); return in && in->hasMouse_; }
bool Input::primaryPointerPressedThisFrame() {
    auto* in = Current();
    if (!in) return false;
    if (in->mouseDown(0)) return true;
    return std::any_of(in->touches_.begin(), in->touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

void Input::PushTouch(int fingerId, glm::vec2 position, TouchPhase phase) {
    InputEvent e{InputEvent::Kind::Touch};
    e.id = fingerId;
    e.position = position;
    e.phase = phase;
    Push(e);
}
void Input::PushMouseMove(glm::vec2 position) {
    InputEvent e{InputEvent::Kind::MouseMove};
    e.position = position;
    Push(e);
}
void Input::PushMouseButton(int button, bool down) {
    InputEvent e{InputEvent::Kind::MouseButton};
    e.id = button;
    e.down = down;
    Push(e);
}

// Keys and buttons that were held report one release, visible until the next BeginFrame; touches
// turn Canceled and are removed there. Clearing the queue keeps a waiting press from setting a key
// held again afterwards.
void Input::ReleaseAll() {
    for (size_t k = 0; k < kKeys; ++k) {
        if (held_[k]) up_[k] = true;
        held_[k] = false;
    }
    for (int b = 0; b < 3; ++b) {
        if (mouseHeld_[b]) mouseUp_[b] = true;
        mouseHeld_[b] = false;
    }
    for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
    queue_.clear();
}

void Input::BeginFrame() {
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
    std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
    // Ended and canceled touches go before the phases are reset, so each stays readable for the
    // frame it finished in. Resetting first would turn them Stationary and keep them alive.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.deltaPosition = glm::vec2(0);
        // Delivers the end that Apply held back for a touch that began and lifted in one frame:
        // Began in frame 1, Ended in frame 2, removed at the start of frame 3.
        bool ending = std::find(endNextFrame_.begin(), endNextFrame_.end(), t.fingerId) != endNextFrame_.end();
        t.phase = ending ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    endNextFrame_.clear();
}

void Input::ApplyQueued() {
    // Events pushed while applying (none today) wait for the next frame.
    std::vector<InputEvent> events;
    events.swap(queue_);
    for (const InputEvent& e : events) Apply(e);
}

void Input::Apply(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::Key: {
        size_t k = Index(e.key);
        if (k == 0 || k >= kKeys) return;
        // Only a change of state sets a flag, so a repeated down for a held key is no new press. A
        // press and release in one frame sets both flags and leaves held_ false.
        if (e.down && !held_[k]) down_[k] = true;
        if (!e.down && held_[k]) up_[k] = true;
        held_[k] = e.down;
        break;
    }
    case InputEvent::Kind::MouseMove:
        hasMouse_ = true;
        mouse_ = e.position;
        break;
    case InputEvent::Kind::MouseButton:
        if (e.id < 0 || e.id >= 3) return;
        hasMouse_ = true;
        if (e.down && !mouseHeld_[e.id]) mouseDown_[e.id] = true;
        if (!e.down && mouseHeld_[e.id]) mouseUp_[e.id] = true;
        mouseHeld_[e.id] = e.down;
        break;
    case InputEvent::Kind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
        if (e.phase == TouchPhase::Began) {
            // A finger id has at most one entry, so a new Began replaces a leftover touch.
            if (it != touches_.end()) touches_.erase(it);
            touches_.push_back(Touch{e.id, e.position, glm::vec2(0), TouchPhase::Began});
            return;
        }
        if (it == touches_.end()) return;
        // Adds up all moves of the frame: x going 10, 13, 18 gives a delta of 8.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
            // A touch that began this frame must be seen as began once before it ends.
            if (it->phase == TouchPhase::Began) endNextFrame_.push_back(e.id);
            else it->phase = e.phase;
        } else if (it->phase != TouchPhase::Began) {
            it->phase = TouchPhase::Moved;
        }
        break;
    }
    case InputEvent::Kind::Scroll:
        break;
    }
}

}  // namespace engine
