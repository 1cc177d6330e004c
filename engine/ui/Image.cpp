/*
 * Works out where an image is drawn and which part of it shows. DrawRect gives the rectangle,
 * fitted to the sprite's shape if asked, and FillFan gives the visible part as a triangle fan in
 * 0..1 coordinates, independent of that rectangle. The fixed-array FillFanFor does the geometry;
 * the vector versions copy its result. The fill amount is clamped by SetFillAmount and
 * range-checked by CheckFields, and FillFanFor limits its own arguments again because it is also
 * called directly.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::Image, .Method("SetNativeSize", &engine::Image::SetNativeSize)
                                         .Method("SetFillAmount", &engine::Image::SetFillAmount));

namespace {

constexpr float kPi = 3.14159265358979f;

// Straight fills have two ends, radial ones four corners or sides. CheckFields and FillFanFor both
// use this, so they agree on which origins exist.
int OriginCount(Image::FillMethod m) {
    return m == Image::FillMethod::Horizontal || m == Image::FillMethod::Vertical ? 2 : 4;
}

// Where a ray from c in direction `deg` leaves the unit square.
glm::vec2 ExitPoint(glm::vec2 c, float deg) {
    float a = deg * kPi / 180.0f;
    glm::vec2 d(std::cos(a), std::sin(a));
    // Distance along the ray to the side it faces on one axis; a ray parallel to that axis's sides
    // never meets them. The smaller distance is the exit: from (0.5, 0.5) at 0 degrees x gives 0.5
    // and y infinity, so the exit is (1, 0.5).
    auto axis = [](float cv, float dv) {
        if (dv > 1e-6f) return (1.0f - cv) / dv;
        if (dv < -1e-6f) return -cv / dv;
        return INFINITY;
    };
    float t = std::min(axis(c.x, d.x), axis(c.y, d.y));
    glm::vec2 p = c + d * t;
    return glm::clamp(p, glm::vec2(0.0f), glm::vec2(1.0f));
}

float Wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
    float w = std::fmod(deg, 360.0f);
    return w < 0 ? w + 360.0f : w;
}

}  // namespace

void Image::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r("sprite", sprite)("imageType", imageType)("fillMethod", fillMethod)("fillOrigin", fillOrigin)(
        "fillClockwise", fillClockwise)("fillAmount", fillAmount_)("preserveAspect", preserveAspect);
}

std::string Image::CheckFields() const {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(fillAmount_ >= 0.0f && fillAmount_ <= 1.0f)) return "fillAmount must lie in [0, 1]";
    if (fillOrigin < 0 || fillOrigin >= OriginCount(fillMethod))
        return "fillOrigin " + std::to_string(fillOrigin) + " does not exist for this fillMethod";
    return {};
}

void Image::SetFillAmount(float amount) {
    // std::clamp would not stop NaN, because its comparisons with the limits are false.
    if (std::isnan(amount)) return;
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

glm::vec2 Image::nativeSize() const {
    const Sprite* s = sprite.get();
    if (!s) return glm::vec2(0.0f);
    glm::vec4 r = s->textureRect();
    // A 200x100 pixel sprite at 50 pixels per unit gives 400x200 canvas units. A zero or negative
    // value falls back to the reference, a factor of 1, and avoids the division by zero.
    float ppu = s->pixelsPerUnit > 0.0f ? s->pixelsPerUnit : kReferencePixelsPerUnit;
    return glm::vec2(r.z, r.w) * (kReferencePixelsPerUnit / ppu);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    rt->SetSize(nativeSize());
}

UiRect Image::DrawRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    UiRect r = rt->rect();
    glm::vec2 native = nativeSize();
    // Sliced and tiled images fill the whole rectangle whatever preserveAspect says. The size
    // checks here and below also keep the aspect divisions away from zero.
    if (!preserveAspect || (imageType != Type::Simple && imageType != Type::Filled) || native.x <= 0.0f || native.y <= 0.0f)
        return r;
    glm::vec2 size = r.size();
    if (size.x <= 0.0f || size.y <= 0.0f) return r;
    float aspect = native.x / native.y;
    // The axis with room to spare shrinks: a square sprite in a 200x100 rectangle becomes 100x100,
    // and with pivot (0.5, 0.5) its left edge moves in by 50.
    glm::vec2 fitted = size.x / size.y > aspect ? glm::vec2(size.y * aspect, size.y) : glm::vec2(size.x, size.x / aspect);
    glm::vec2 min = r.min + (size - fitted) * rt->pivot;
    return {min, min + fitted};
}

std::vector<glm::vec2> Image::FillFan() const {
    glm::vec2 fan[kMaxFanPoints];
    const int n = FillFan(fan);
    return {fan, fan + n};
}

std::vector<glm::vec2> Image::FillFanFor(FillMethod method, int origin, bool clockwise, float amount) {
    glm::vec2 fan[kMaxFanPoints];
    const int n = FillFanFor(method, origin, clockwise, amount, fan);
    return {fan, fan + n};
}

int Image::FillFan(glm::vec2 (&out)[kMaxFanPoints]) const {
    if (imageType != Type::Filled) {
        out[0] = {0, 0};
        out[1] = {0, 1};
        out[2] = {1, 1};
        out[3] = {1, 0};
        return 4;
    }
    return FillFanFor(fillMethod, fillOrigin, fillClockwise, fillAmount_, out);
}

int Image::FillFanFor(FillMethod method, int origin, bool clockwise, float amount, glm::vec2 (&out)[kMaxFanPoints]) {
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    // No points means nothing is drawn; callers must accept a count of 0.
    if (amount <= 0.0f) return 0;
    if (origin < 0 || origin >= OriginCount(method)) origin = 0;

    if (method == FillMethod::Horizontal) {
        // Origin 1 grows from the far side: amount 0.25 covers x from 0.75 to 1.
        float x0 = origin == 0 ? 0.0f : 1.0f - amount, x1 = origin == 0 ? amount : 1.0f;
        out[0] = {x0, 0};
        out[1] = {x0, 1};
        out[2] = {x1, 1};
        out[3] = {x1, 0};
        return 4;
    }
    if (method == FillMethod::Vertical) {
        float y0 = origin == 0 ? 0.0f : 1.0f - amount, y1 = origin == 0 ? amount : 1.0f;
        out[0] = {0, y0};
        out[1] = {0, y1};
        out[2] = {1, y1};
        out[3] = {1, y0};
        return 4;
    }
    // Radial: a centre, the range swept and the direction in the middle of that range.
    glm::vec2 centre;
    float range, mid;
    if (method == FillMethod::Radial90) {
        static const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Each angle points from its corner into the square: 315 degrees leads down and right from
        // the upper-left one.
        static const float mids[4] = {45, 315, 225, 135};
        centre = corners[origin];
        range = 90;
        mid = mids[origin];
    } else if (method == FillMethod::Radial180) {
        static const glm::vec2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float mids[4] = {90, 0, 270, 180};
        centre = edges[origin];
        range = 180;
        mid = mids[origin];
    } else {
        static const float starts[4] = {270, 0, 90, 180};
        centre = {0.5f, 0.5f};
        range = 360;
        mid = starts[origin] + 180;  // so that the clockwise sweep starts at the origin
    }
    // Clockwise sweeps run towards smaller angles (y is up).
    float sign = clockwise ? -1.0f : 1.0f;
    // Half the range back from the middle, against the sweep. Radial90 at origin 0, clockwise,
    // amount 0.5: start is 45 + 45 = 90 and the sweep 45, giving the fan (0, 0), (0, 1), (1, 1).
    // For Radial360 both directions start at the origin, as the two starts differ by a full turn.
    float start = mid - sign * range * 0.5f;
    float sweep = range * amount;

    int n = 0;
    out[n++] = centre;
    out[n++] = ExitPoint(centre, start);
    struct Corner {
        float along;
        glm::vec2 p;
    };
    Corner inside[4];
    int insideCount = 0;
    // Corners passed by the sweep must become fan points, or the outline would cut straight across
    // them.
    for (glm::vec2 k : {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)}) {
        glm::vec2 d = k - centre;
        // In Radial90 one corner is the centre itself and has no direction.
        if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) continue;
        float deg = std::atan2(d.y, d.x) * 180.0f / kPi;
        float along = Wrap360(sign * (deg - start));
        // The margins drop corners that coincide with the start or end exit, which are added
        // separately.
        if (along > 1e-3f && along < sweep - 1e-3f) inside[insideCount++] = {along, k};
    }
    // At most four corners: an insertion sort (GCC 12 at -O2 misreads std::sort's bounds here).
    for (int i = 1; i < insideCount; ++i)
        for (int j = i; j > 0 && inside[j].along < inside[j - 1].along; --j) std::swap(inside[j], inside[j - 1]);
    for (int i = 0; i < insideCount; ++i) out[n++] = inside[i].p;
    // A full Radial360 ends where it began, closing the fan with all seven points: centre, start,
    // four corners, end.
    out[n++] = ExitPoint(centre, start + sign * sweep);
    return n;
}

}  // namespace engine
