#pragma once
// A picture on the interface: a sprite tinted by the colour, drawn whole (simple), as a
// nine-patch (sliced), repeated (tiled) or partly (filled). Without a sprite it is a plain
// coloured rectangle, which is also how full-screen tap blockers are made.
//
// Fill origins (fillOrigin), by method:
//   Horizontal: 0 left, 1 right.          Vertical: 0 bottom, 1 top.
//   Radial90:   the corner holding the centre: 0 lower-left, 1 upper-left, 2 upper-right,
//               3 lower-right.
//   Radial180:  the edge holding the centre: 0 bottom, 1 left, 2 top, 3 right.
//   Radial360:  where the sweep starts from the centre: 0 bottom, 1 right, 2 top, 3 left.
// Radial fills sweep clockwise from the origin when fillClockwise is set, measured in the
// rectangle's normalised space (a square sweep, stretched with the rectangle).
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Sprite.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Enum.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Image : public Graphic {
    SH_COMPONENT(Image)
public:
    SH_NESTED_ENUM(Type, Simple, Sliced, Tiled, Filled)
    SH_NESTED_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

    /// Canvas units per sprite pixel come from this: a sprite of this many pixels per unit
    /// shows one canvas unit per texture pixel at its native size.
    static constexpr float kReferencePixelsPerUnit = 100.0f;

    /// The picture; none draws a plain rectangle of the colour.
    AssetRef<Sprite> sprite;
    /// How the sprite covers the rectangle (not "type": scene data uses that key for the component).
    Type imageType = Type::Simple;
    /// How a filled image is cut.
    FillMethod fillMethod = FillMethod::Radial360;
    /// See the table above; out-of-range origins are refused by the loader and read as 0.
    int32_t fillOrigin = 0;
    /// Radial fills grow clockwise from their origin (else anticlockwise).
    bool fillClockwise = true;
    /// Simple and filled images keep the sprite's shape inside the rectangle.
    bool preserveAspect = false;

    void Reflect(Reflector& r) override;
    std::string CheckFields() const override;

    /// How much of a filled image shows, 0..1.
    float fillAmount() const { return fillAmount_; }
    /// Sets the fill, clamped to 0..1 (a value that is not a number is ignored).
    void SetFillAmount(float amount);

    /// The sprite's size in canvas units (zero without a sprite).
    glm::vec2 nativeSize() const;
    /// Resizes the rectangle to the sprite's native size (nothing without a sprite).
    void SetNativeSize();
    /// Where the picture is drawn in the element's own space: the whole rectangle, or with
    /// preserveAspect the largest part of it with the sprite's shape, placed by the pivot.
    UiRect DrawRect() const;

    /// The part of the rectangle that shows, as a triangle fan in normalised rectangle
    /// coordinates (0..1 on each axis; the first point is the fan's centre). The whole
    /// rectangle unless the image is filled; empty when nothing shows.
    std::vector<glm::vec2> FillFan() const;
    /// The fan of any fill, for drawing and tools.
    static std::vector<glm::vec2> FillFanFor(FillMethod method, int origin, bool clockwise, float amount);
    /// Most points a fan has (centre, two edge exits and the four corners).
    static constexpr int kMaxFanPoints = 7;
    /// The same fans into a fixed array, for the per-frame draw; returns the point count.
    int FillFan(glm::vec2 (&out)[kMaxFanPoints]) const;
    static int FillFanFor(FillMethod method, int origin, bool clockwise, float amount, glm::vec2 (&out)[kMaxFanPoints]);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
