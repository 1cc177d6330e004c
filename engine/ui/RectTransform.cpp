/*
 * Works out where interface elements lie by climbing the parents on every call. LayoutOf asks
 * ParentLayoutOf for the layout above, which recurses until a root canvas or, with no rectangle
 * above, the whole screen; each level then multiplies its own matrix onto its parent's. No layout
 * is stored here, so a result reflects the fields and Transforms at the time of the call. Screen
 * queries use that layout forwards for corners and inverted for hit tests, while the setters solve
 * the same formula backwards for one field.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Screen.h"

namespace engine {

SH_REGISTER_COMPONENT(engine::RectTransform);

glm::vec2 ScreenSizeOf(World& world) {
    const ScreenSize& s = ScreenSize::Of(world);
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

namespace {

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The mapping stays the identity, so units here are pixels and the origin is the lower-left
// corner, not the centre as under a root canvas.
UiLayout ScreenLayout(const GameObject& go) {
    UiLayout l;
    l.rect = {glm::vec2(0.0f), ScreenSizeOf(go.world())};
    return l;
}

// With a 1920x1080 screen and a scale of 2 the rectangle runs from (-480, -270) to (480, 270), and
// its upper-right corner maps to 480 * 2 + 960 = 1920 and 270 * 2 + 540 = 1080.
UiLayout RootCanvasLayout(const Canvas& canvas) {
    glm::vec2 screen = ScreenSizeOf(canvas.world());
    float scale = canvas.ScaleFactorFor(screen);
    glm::vec2 size = screen / scale;
    UiLayout l;
    l.rect = {-size * 0.5f, size * 0.5f};
    l.toScreen = glm::mat3(scale, 0, 0, 0, scale, 0, screen.x * 0.5f, screen.y * 0.5f, 1);
    return l;
}

// The nearest object above `go` that defines a rectangle.
const GameObject* RectParent(const GameObject& go) {
    for (const GameObject* p = go.parent(); p; p = p->parent())
        if (p->GetComponent<RectTransform>() || p->GetComponent<Canvas>()) return p;
    return nullptr;
}

std::optional<glm::mat3> Inverse(const glm::mat3& m) {
    float det = glm::determinant(m);
    // The finite test must stay: a NaN determinant would pass the size comparison.
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return std::nullopt;
    return glm::inverse(m);
}

// Shifts a laid-out element vertically, in its parent's space, until its screen box leaves the
// reserved edge strips; one that cannot fit between them keeps clear of the bottom one.
void KeepClear(World& world, const UiLayout& parent, glm::mat3& local, UiLayout& l) {
    const ScreenSize& screen = ScreenSize::Of(world);
    const float bottom = screen.reservedBottom(), top = screen.reservedTop();
    if (bottom <= 0.0f && top <= 0.0f) return;
    float lo = INFINITY, hi = -INFINITY;
    // A turned element can have any corner lowest or highest, so all four are measured.
    for (glm::vec2 c : {l.rect.min, l.rect.max, glm::vec2(l.rect.min.x, l.rect.max.y), glm::vec2(l.rect.max.x, l.rect.min.y)}) {
        float y = Apply(l.toScreen, c).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    float shift = 0.0f;  // screen pixels, up
    const float ceiling = static_cast<float>(screen.height()) - top;
    if (hi > ceiling) shift = ceiling - hi;
    // Tested after the top so that the bottom wins. With a height of 1000, strips of 100 below and
    // 50 above, and an element from 50 to 1000, the top asks for -50, then this replaces it with
    // +50.
    if (lo + shift < bottom) shift = bottom - lo;
    // How far one parent unit moves on screen vertically (interface parents are not turned).
    const float unitsUp = parent.toScreen[1][1];
    // Written as a negated comparison so that a NaN scale also leaves the element in place.
    if (shift == 0.0f || !(std::abs(unitsUp) > 1e-6f)) return;
    local[2][1] += shift / unitsUp;
    l.toScreen = parent.toScreen * local;
}

}  // namespace

void RectTransform::Reflect(Reflector& r) {
    r("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)("anchoredPosition", anchoredPosition)(
        "sizeDelta", sizeDelta)("keepClear", keepClear);
}

std::string RectTransform::CheckFields() const {
    if (!Finite(anchorMin) || !Finite(anchorMax) || !Finite(pivot) || !Finite(anchoredPosition) || !Finite(sizeDelta))
        return "every rectangle field must be a finite number";
    // NaN makes both comparisons false, so this check relies on the finite test before it.
    if (anchorMin.x > anchorMax.x || anchorMin.y > anchorMax.y) return "anchorMin must not exceed anchorMax";
    return {};
}

UiLayout RectTransform::ParentLayoutOf(const GameObject& go) {
    const GameObject* parent = RectParent(go);
    return parent ? LayoutOf(*parent) : ScreenLayout(go);
}

UiLayout RectTransform::LayoutOf(const GameObject& go) {
    const Canvas* canvas = go.GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) return RootCanvasLayout(*canvas);
    UiLayout parent = ParentLayoutOf(go);
    const RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return parent;

    glm::vec2 psize = parent.rect.size();
    // For a parent 960 wide with anchors 0 and 1, the anchor box is 960 wide; a sizeDelta.x of -20
    // then gives a width of 940.
    glm::vec2 aMin = parent.rect.min + rt->anchorMin * psize;
    glm::vec2 aMax = parent.rect.min + rt->anchorMax * psize;
    glm::vec2 size = (aMax - aMin) + rt->sizeDelta;
    glm::vec3 lp = go.transform.localPosition();
    glm::vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition + glm::vec2(lp.x, lp.y);

    // The Transform's rotation seen face-on: project its turned x and y axes onto the screen.
    glm::quat q = go.transform.localRotation();
    glm::vec3 s = go.transform.localScale();
    glm::vec3 ex = q * glm::vec3(1, 0, 0);
    glm::vec3 ey = q * glm::vec3(0, 1, 0);
    // Filled column by column: turned x axis, turned y axis, pivot position. Dropping z
    // foreshortens the element, so a 60 degree turn about y halves its width on screen.
    glm::mat3 local(ex.x * s.x, ex.y * s.x, 0, ey.x * s.y, ey.y * s.y, 0, pivotPos.x, pivotPos.y, 1);

    UiLayout l;
    l.rect = {-rt->pivot * size, (glm::vec2(1.0f) - rt->pivot) * size};
    l.toScreen = parent.toScreen * local;
    // Runs last because it measures the finished screen box; children follow, since their layout
    // starts from the one returned here.
    if (rt->keepClear) KeepClear(go.world(), parent, local, l);
    return l;
}

UiLayout RectTransform::Layout() const { return LayoutOf(*gameObject()); }

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
    UiLayout l = Layout();
    return {Apply(l.toScreen, l.rect.min), Apply(l.toScreen, {l.rect.min.x, l.rect.max.y}),
            Apply(l.toScreen, l.rect.max), Apply(l.toScreen, {l.rect.max.x, l.rect.min.y})};
}

UiRect RectTransform::screenRect() const {
    auto c = screenCorners();
    UiRect r{c[0], c[0]};
    for (glm::vec2 p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

std::optional<glm::vec2> RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
    auto inv = Inverse(Layout().toScreen);
    if (!inv) return std::nullopt;
    return Apply(*inv, screenPoint);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    UiLayout l = Layout();
    auto inv = Inverse(l.toScreen);
    // Testing in the element's own space keeps hits exact for turned elements, where screenRect
    // would also take in the empty corners.
    return inv && l.rect.Contains(Apply(*inv, screenPoint));
}

void RectTransform::SetScreenPosition(glm::vec2 screenPoint) {
    UiLayout parent = ParentLayoutOf(*gameObject());
    auto inv = Inverse(parent.toScreen);
    if (!inv) return;  // a parent scaled to nothing has no point to move to
    glm::vec2 target = Apply(*inv, screenPoint);
    glm::vec2 psize = parent.rect.size();
    glm::vec2 aMin = parent.rect.min + anchorMin * psize;
    glm::vec2 aMax = parent.rect.min + anchorMax * psize;
    glm::vec3 lp = transform()->localPosition();
    // LayoutOf adds the Transform's local position on top of anchoredPosition, so it is taken off
    // here.
    anchoredPosition = target - (aMin + (aMax - aMin) * pivot) - glm::vec2(lp.x, lp.y);
}

void RectTransform::SetSize(glm::vec2 size) {
    UiLayout parent = ParentLayoutOf(*gameObject());
    sizeDelta = size - (anchorMax - anchorMin) * parent.rect.size();
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

}  // namespace engine
