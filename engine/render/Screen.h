#pragma once
// The size of the screen cameras project onto, per world. The window backend sets it when
// the window opens or resizes; headless worlds keep 1280 x 720 until told otherwise.
#include "engine/scene/World.h"

namespace engine {

/// A world's screen size in pixels (never below 1 x 1).
class ScreenSize : public WorldService {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    explicit ScreenSize(World&) {}

    int width() const { return width_; }
    int height() const { return height_; }
    /// Sets the size; a size below 1 x 1 is refused with an error line and the old size kept.
    void Set(int width, int height);

    /// The screen of a world (created on first use).
    static ScreenSize& Of(World& world) { return world.Service<ScreenSize>(); }

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

/// The current world's screen, the way game code asks for it (`Screen::width()`).
class Screen {
public:
    /// Width in pixels of the current world's screen (the default without a world).
    static int width();
    /// Height in pixels of the current world's screen (the default without a world).
    static int height();
    /// Sets the current world's screen size (the platform calls this); see ScreenSize::Set.
    static void SetResolution(int width, int height);
};

}  // namespace engine
