#pragma once
// The size of the screen cameras project onto, per world. The window backend sets it when
// the window opens or resizes; headless worlds keep 1280 x 720 until told otherwise. The window
// also sets the pixel density, so distances a finger travels can be turned into centimetres;
// headless worlds keep the reference density.
#include "engine/scene/World.h"

namespace engine {

/// A world's screen size in pixels (never below 1 x 1).
class ScreenSize : public WorldService {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    /// The density headless worlds and tests assume, in pixels per inch (a common phone baseline).
    static constexpr float kReferenceDpi = 160.0f;

    explicit ScreenSize(World&) {}

    int width() const { return width_; }
    int height() const { return height_; }
    /// Sets the size; a size below 1 x 1 is refused with an error line and the old size kept.
    void Set(int width, int height);
    /// Pixels per inch of the surface the screen size measures (kReferenceDpi until told).
    float dpi() const { return dpi_; }
    /// Sets the density; zero, negative or non-finite is refused with an error line and the old one kept.
    void SetDpi(float dpi);
    /// How many reference pixels one of this screen's pixels spans (1 at the reference density).
    float densityScale() const { return kReferenceDpi / dpi_; }
    /// Pixels per density-independent point (1 at the reference density): what sizes given in
    /// points, like an ad banner's, are multiplied by.
    float pixelsPerPoint() const { return dpi_ / kReferenceDpi; }

    /// Pixel strips along the bottom and top edges that something drawn over the game covers
    /// (the ad banner); interface marked `keepClear` moves out of them.
    float reservedBottom() const { return reservedBottom_; }
    float reservedTop() const { return reservedTop_; }
    /// Negative or non-finite heights count as none.
    void SetReserved(float bottom, float top);

    /// The screen of a world (created on first use).
    static ScreenSize& Of(World& world) { return world.Service<ScreenSize>(); }

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float dpi_ = kReferenceDpi;
    float reservedBottom_ = 0.0f;
    float reservedTop_ = 0.0f;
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
