/*
 * Translates SDL key, mouse and finger events into pushes on a world's input queue, converting
 * positions to bottom-left drawable pixels on the way. Handle records which keys, buttons and
 * fingers are down, and ReleaseAll uses that record to let go of them all. SetSizes supplies the
 * scale for both position conversions, so it must be called again after each resize.
 */
#include "app/common/SdlInput.h"

#include <algorithm>

namespace app {
using engine::KeyCode;

const std::vector<SdlKeyRow>& SdlKeyTable() {
    static const std::vector<SdlKeyRow> table = [] {
        // Built once, on first use. The three loops rely on letters, digits and F1 to F12 being
        // consecutive in both enumerations: i = 2 pairs SDLK_c with KeyCode::A + 2.
        std::vector<SdlKeyRow> t;
        for (int i = 0; i < 26; ++i)
            t.push_back({SDLK_a + i, static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i)});
        for (int i = 0; i < 10; ++i)
            t.push_back({SDLK_0 + i, static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i)});
        for (int i = 0; i < 12; ++i)
            t.push_back({SDLK_F1 + i, static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i)});
        const SdlKeyRow rest[] = {
            {SDLK_SPACE, KeyCode::Space},         {SDLK_RETURN, KeyCode::Return},
            {SDLK_KP_ENTER, KeyCode::Return},     {SDLK_ESCAPE, KeyCode::Escape},
            // A phone's back key: SDL reports it as AC_BACK; it goes back as Escape does.
            {SDLK_AC_BACK, KeyCode::Escape},
            {SDLK_TAB, KeyCode::Tab},             {SDLK_BACKSPACE, KeyCode::Backspace},
            {SDLK_LSHIFT, KeyCode::LeftShift},    {SDLK_RSHIFT, KeyCode::RightShift},
            {SDLK_LCTRL, KeyCode::LeftControl},   {SDLK_RCTRL, KeyCode::RightControl},
            {SDLK_LEFT, KeyCode::LeftArrow},      {SDLK_RIGHT, KeyCode::RightArrow},
            {SDLK_UP, KeyCode::UpArrow},          {SDLK_DOWN, KeyCode::DownArrow},
        };
        t.insert(t.end(), std::begin(rest), std::end(rest));
        return t;
    }();
    return table;
}

KeyCode KeyFromSdl(SDL_Keycode key) {
    for (const SdlKeyRow& row : SdlKeyTable())
        if (row.sdl == key) return row.key;
    return KeyCode::None;
}

void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // At least 1, because MouseToScreen divides by the window's size.
    windowW_ = std::max(1, windowWidth);
    windowH_ = std::max(1, windowHeight);
    drawableW_ = std::max(1, drawableWidth);
    drawableH_ = std::max(1, drawableHeight);
}

glm::vec2 SdlInput::MouseToScreen(int x, int y) const {
    // With a 1280x720 window drawn at 2560x1440 both scales are 2, so the mouse at (100, 50)
    // becomes (200, 1439 - 100) = (200, 1339). The extra 1 puts window row 0 on the topmost pixel
    // row, 1439, and not one above it.
    const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
    const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
    return {static_cast<float>(x) * sx, static_cast<float>(drawableH_) - 1.0f - static_cast<float>(y) * sy};
}

glm::vec2 SdlInput::TouchToScreen(float x, float y) const {
    // Clamped so a finger reported past the edge stays on the border. At 1440 pixels high, y =
    // 0.25 becomes 0.75 * 1440 = 1080.
    const float cx = std::clamp(x, 0.0f, 1.0f), cy = std::clamp(y, 0.0f, 1.0f);
    return {cx * static_cast<float>(drawableW_), (1.0f - cy) * static_cast<float>(drawableH_)};
}

bool SdlInput::IsFullscreenToggle(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_F11) return true;
    const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

int SdlInput::FingerId(SDL_TouchID device, SDL_FingerID finger, bool create) {
    // A finger is known by device and finger together, since two devices may use the same finger
    // number. A new one gets the smallest unused id: with 0 and 2 down, it is 1.
    for (const Finger& f : fingers_)
        if (f.device == device && f.finger == finger) return f.id;
    if (!create) return -1;
    // The lowest free id, as a phone numbers its fingers.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({device, finger, id, glm::vec2(0.0f)});
    return id;
}

void SdlInput::DropFinger(int id) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
}

bool SdlInput::Handle(const SDL_Event& e, engine::World& world) {
    engine::Input& in = world.input;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Leaves before keysHeld_ is touched, so ReleaseAll never pushes a key the game was
            // not told about.
            if (IsFullscreenToggle(e.key)) return true;  // the window's, not the game's
            const bool down = e.type == SDL_KEYDOWN;
            const KeyCode k = KeyFromSdl(e.key.keysym.sym);
            // Still reported as handled: it was input, only not a key in the table.
            if (k == KeyCode::None) return true;
            if (down) {
                // A repeat of a held key adds nothing; one of a key let go at a focus loss and
                // still held when the focus came back holds it again.
                if (std::find(keysHeld_.begin(), keysHeld_.end(), k) != keysHeld_.end()) return true;
                keysHeld_.push_back(k);
            } else {
                std::erase(keysHeld_, k);
            }
            in.PushKey(k, down);
            return true;
        }
        case SDL_MOUSEMOTION:
            // Without this test a finger would arrive twice, once as a touch and once as a mouse.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            in.PushMouseMove(MouseToScreen(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            // Engine buttons: 0 left, 1 right, 2 middle.
            int button = -1;
            if (e.button.button == SDL_BUTTON_LEFT) button = 0;
            else if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
            else if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
            // Side buttons stop here, which also keeps the index into mouseHeld_ within 0..2.
            if (button < 0) return true;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // The press lands where the button went down, even if no motion came first.
            in.PushMouseMove(MouseToScreen(e.button.x, e.button.y));
            in.PushMouseButton(button, down);
            mouseHeld_[button] = down;
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: {
            const bool began = e.type == SDL_FINGERDOWN;
            // Only a landing may create an id; a motion has to match a finger already tracked.
            const int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, began);
            if (id < 0) return true;  // a motion of a finger that went down before the window had it
            const glm::vec2 p = TouchToScreen(e.tfinger.x, e.tfinger.y);
            // Kept so that ReleaseAll can cancel the touch where it was last seen.
            for (Finger& f : fingers_)
                if (f.id == id) f.last = p;
            in.PushTouch(id, p, began ? engine::TouchPhase::Began : engine::TouchPhase::Moved);
            return true;
        }
        case SDL_FINGERUP: {
            const int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (id < 0) return true;
            // The end is pushed under the old id before DropFinger frees that id for the next
            // landing.
            in.PushTouch(id, TouchToScreen(e.tfinger.x, e.tfinger.y), engine::TouchPhase::Ended);
            DropFinger(id);
            return true;
        }
        default:
            return false;
    }
}

void SdlInput::ReleaseAll(engine::World& world) {
    engine::Input& in = world.input;
    // The held lists are emptied as they are released, so a second call pushes nothing.
    for (KeyCode k : keysHeld_) in.PushKey(k, false);
    keysHeld_.clear();
    for (int b = 0; b < 3; ++b)
        if (mouseHeld_[b]) {
            in.PushMouseButton(b, false);
            mouseHeld_[b] = false;
        }
    // Once cleared, later motions and lifts of these fingers find no id and are ignored until they
    // land again.
    for (const Finger& f : fingers_) in.PushTouch(f.id, f.last, engine::TouchPhase::Canceled);
    fingers_.clear();
}

}  // namespace app
