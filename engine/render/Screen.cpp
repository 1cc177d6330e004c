/*
 * Keeps each world's screen numbers usable and lets game code reach the current world's screen
 * through static calls. A refused size or density leaves the earlier value standing, while a bad
 * reserved strip silently becomes zero. Without a current world the static readers answer with the
 * defaults, and the static setter logs an error and changes nothing.
 */
#include "engine/render/Screen.h"

#include <cmath>
#include <string>

#include "engine/base/Debug.h"

namespace engine {

void ScreenSize::Set(int width, int height) {
    if (width < 1 || height < 1) {
        Debug::LogError("screen size " + std::to_string(width) + " x " + std::to_string(height) +
                        " refused; keeping " + std::to_string(width_) + " x " + std::to_string(height_));
        return;
    }
    width_ = width;
    height_ = height;
}

void ScreenSize::SetDpi(float dpi) {
    // NaN fails every comparison, so dpi <= 0 alone would let it in; densityScale divides by the
    // stored value.
    if (!std::isfinite(dpi) || dpi <= 0.0f) {
        Debug::LogError("screen density " + std::to_string(dpi) + " dpi refused; keeping " + std::to_string(dpi_));
        return;
    }
    dpi_ = dpi;
}

void ScreenSize::SetReserved(float bottom, float top) {
    auto height = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    reservedBottom_ = height(bottom);
    reservedTop_ = height(top);
}

int Screen::width() {
    World* w = World::Current();
    return w ? ScreenSize::Of(*w).width() : ScreenSize::kDefaultWidth;
}

int Screen::height() {
    World* w = World::Current();
    return w ? ScreenSize::Of(*w).height() : ScreenSize::kDefaultHeight;
}

void Screen::SetResolution(int width, int height) {
    World* w = World::Current();
    if (!w) {
        Debug::LogError("Screen::SetResolution without a world");
        return;
    }
    ScreenSize::Of(*w).Set(width, height);
}

}  // namespace engine
