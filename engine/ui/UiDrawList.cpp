/*
 * Turns the active canvases into one vertex array in screen pixels, cut into batches that are
 * drawn in order. Build resets the list, Collect gathers and sorts the visible graphics, and
 * AddGraphic shapes each one in its own space in scratch_, maps it to the screen and hands it to
 * Emit. AddRect and AddText append further shapes straight in screen pixels, so they must come
 * after Build, which clears everything. BoundsOf reads back the vertex ranges that AddGraphic
 * recorded.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Tiles beyond this many are drawn larger, so a huge rectangle cannot flood the frame.
constexpr int kMaxTiles = 4096;

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, glm::vec2 t) { return a + (b - a) * t; }

// Alpha is left alone, so a tint darkens without making the image more transparent.
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The object whose camera draws a root canvas, or a null handle when it goes over everything.
Handle DrawingCamera(const Canvas& root) {
    if (root.renderMode != Canvas::RenderMode::ScreenSpaceCamera) return {};
    const GameObject* go = root.worldCamera.get();
    if (!go) return {};
    const Camera* cam = go->GetComponent<Camera>();
    // A camera canvas without a working camera is drawn as an overlay, so it never vanishes.
    if (!cam || !cam->isActiveAndEnabled()) return {};
    return go->handle();
}

}  // namespace

// Depends on the order of the Alignment values, three columns per row from the top. MiddleRight is
// 5, giving column 2 and row 1, hence (1, 0.5).
glm::vec2 AlignmentAnchor(Text::Alignment a) {
    const int i = static_cast<int>(a);
    const int col = i % 3, row = i / 3;
    return {col * 0.5f, 1.0f - row * 0.5f};
}

void UiDrawList::Reset(glm::vec2 screenSize) {
    screen_ = screenSize;
    vertices_.clear();
    batches_.clear();
    elements_.clear();
    skippedTexts_ = 0;
}

// Joins the corners to the last batch when source, texture and camera match, and otherwise opens a
// new one. Only the last batch is tried, because joining an earlier one would change what is drawn
// over what. A batch with first 0 and count 6, followed by six matching corners at 6, grows to
// count 12.
void UiDrawList::Emit(UiBatch::Source source, const std::shared_ptr<Texture>& texture, Handle camera,
                      const std::vector<UiCorner>& corners, const Color& color) {
    if (corners.empty()) return;
    const auto first = static_cast<uint32_t>(vertices_.size());
    for (const UiCorner& c : corners) vertices_.push_back({c.position, c.uv, color});
    const auto count = static_cast<uint32_t>(corners.size());
    if (!batches_.empty()) {
        UiBatch& last = batches_.back();
        if (last.source == source && last.texture == texture && last.camera == camera &&
            last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    batches_.push_back({source, texture, camera, first, count});
}

// Gathers one root canvas's graphics, noting the canvas that sorts each.
struct UiDrawList::Walker {
    UiDrawList& list;
    const Canvas* root;
    int modeRank;
    Handle camera;
    int drawIndex = 0;

    // Builds the sibling indices from the top of the hierarchy down to `go`. Compared element by
    // element, {0, 2} sorts before {0, 2, 1} and {0, 3}, so a parent precedes its children and
    // earlier siblings precede later ones. The vectors are reused between builds and held by
    // pointer, so growing groups_ does not move the paths that items already refer to.
    const std::vector<int>* Group(const GameObject* go) {
        if (list.groupsUsed_ == list.groups_.size()) list.groups_.push_back(std::make_unique<std::vector<int>>());
        std::vector<int>& path = *list.groups_[list.groupsUsed_++];
        path.clear();
        for (; go; go = go->parent()) path.push_back(go->transform.GetSiblingIndex());
        std::reverse(path.begin(), path.end());
        return &path;
    }

    // Visits a parent before its children and siblings in order, so later ones are drawn over
    // earlier ones. `sorting` and `group` pass down by value: a nested canvas that overrides
    // sorting changes them for its own subtree only, and one that does not leaves its graphics in
    // the group above.
    void Walk(const GameObject* go, const Canvas* sorting, const std::vector<int>* group) {
        if (!go->activeInHierarchy()) return;
        if (const Canvas* c = go->GetComponent<Canvas>(); c && c != root) {
            if (!c->enabled()) return;  // a switched-off canvas hides its subtree
            if (c->overrideSorting) {
                sorting = c;
                group = Group(go);
            }
        }
        for (const auto& comp : go->components()) {
            const auto* g = dynamic_cast<const Graphic*>(comp.get());
            if (!g) continue;
            // Counted for disabled graphics too; the gaps do no harm because only the order
            // matters.
            const int index = drawIndex++;
            if (g->isActiveAndEnabled()) list.items_.push_back({g, modeRank, sorting->sortOrder, group, index, camera});
        }
        for (const GameObject* child : go->children()) Walk(child, sorting, group);
    }
};

// Items point into live components and pooled paths, so they must be used before the hierarchy
// changes or the next Collect runs. Without an EventSystem, which holds the list of canvases, the
// result is empty.
void UiDrawList::Collect(const World& world) {
    items_.clear();
    groupsUsed_ = 0;
    const EventSystem* events = world.FindService<EventSystem>();
    if (!events) return;
    for (const Ref<Canvas>& ref : events->canvases()) {
        const Canvas* canvas = ref.get();
        if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        // Overlay canvases rank last and so cover the others whatever their sortOrder. The rank
        // follows renderMode alone, even when DrawingCamera returns a null handle.
        const int rank = canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ? 1 : 0;
        Walker w{*this, canvas, rank, DrawingCamera(*canvas)};
        w.Walk(canvas->gameObject(), canvas, w.Group(canvas->gameObject()));
    }
    // The key is unique (a group is one object's path; draw indices count within a root), so a
    // plain sort gives the stable order without a stable sort's buffer.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // The paths are dereferenced so that their contents are compared; comparing the pointers
        // would order groups by address.
        return std::tie(a.modeRank, a.sortOrder, *a.group, a.drawIndex) <
               std::tie(b.modeRank, b.sortOrder, *b.group, b.drawIndex);
    });
}

void UiDrawList::Build(World& world, const FontAtlas* font) {
    Reset(ScreenSizeOf(world));
    Collect(world);
    for (const Item& item : items_) AddGraphic(item, font);
}

void UiDrawList::AddGraphic(const Item& item, const FontAtlas* font) {
    const Graphic* g = item.graphic;
    const GameObject* go = g->gameObject();
    Color color = g->drawColor();
    // A fully transparent graphic leaves no element record either, so BoundsOf finds nothing for
    // it.
    if (color.a <= 0.0f) return;
    const UiLayout layout = RectTransform::LayoutOf(*go);
    scratch_.clear();
    const auto first = static_cast<uint32_t>(vertices_.size());
    const auto* text = dynamic_cast<const Text*>(g);
    const auto* image = text ? nullptr : dynamic_cast<const Image*>(g);
    std::shared_ptr<Texture> texture;
    if (text) {
        if (!AppendText(*text, layout.rect, font)) return;
    } else if (image) {
        // The tint reaches only images on the button's own object, not those on its children.
        if (const Button* b = go->GetComponent<Button>()) {
            const Button::State s = b->state();
            if (s == Button::State::Pressed) color = Scaled(color, kPressedTint);
            else if (s == Button::State::Disabled) color = Scaled(color, kDisabledTint);
        }
        if (!AppendImage(*image)) return;
        if (const Sprite* sprite = image->sprite.get()) texture = sprite->texture.shared();
    } else {
        return;
    }
    // Up to here the corners are in the element's own space; Emit and BoundsOf expect screen
    // pixels.
    for (UiCorner& c : scratch_) c.position = Apply(layout.toScreen, c.position);
    const UiBatch::Source source =
        text ? UiBatch::Source::Font : texture ? UiBatch::Source::Texture : UiBatch::Source::Plain;
    Emit(source, texture, item.camera, scratch_, color);
    // The range is measured from the vertex count before Emit. An image whose fill is empty
    // records a count of 0.
    elements_.push_back({go->handle(), text != nullptr, first, static_cast<uint32_t>(vertices_.size()) - first});
}

// Returns false when there is nothing to emit. An empty string is not counted as skipped, whereas
// a missing or unloaded font is.
bool UiDrawList::AppendText(const Text& text, const UiRect& box, const FontAtlas* font) {
    if (text.text().empty()) return false;
    if (!font || !font->loaded()) {
        ++skippedTexts_;
        return false;
    }
    FontAtlas::LayoutOptions o;
    o.size = static_cast<float>(std::max(1, text.fontSize));
    o.boxMin = box.min;
    o.boxSize = box.size();
    o.anchor = AlignmentAnchor(text.alignment);
    o.lineAlign = o.anchor.x;
    o.wrap = true;
    font->Layout(text.text(), o, quads_);
    for (const FontAtlas::Quad& q : quads_)
        AppendQuad(q.min, q.max, {q.uv.x, q.uv.y}, {q.uv.z, q.uv.w}, scratch_);
    return true;
}

namespace {

// Cuts the last column and row to fit, along with their texture area: a width of 250 with tiles
// 100 wide gives two whole tiles and one showing half. Both tile sides must be above zero, or the
// loops would not advance.
void AppendTiled(const UiRect& r, glm::vec2 tile, glm::vec4 uv, std::vector<UiCorner>& out) {
    const glm::vec2 size = r.size();
    const float count = std::ceil(size.x / tile.x) * std::ceil(size.y / tile.y);
    // Scaling both sides by the root divides the count by about the excess: 16384 tiles are four
    // times the limit, so each side doubles and about 4096 remain.
    if (count > kMaxTiles) tile *= std::sqrt(count / kMaxTiles);
    // The small margin keeps rounding from adding a sliver of a tile at the far edge.
    for (float y = r.min.y; y < r.max.y - 1e-4f; y += tile.y)
        for (float x = r.min.x; x < r.max.x - 1e-4f; x += tile.x) {
            const glm::vec2 p0(x, y), p1 = glm::min(p0 + tile, r.max);
            const glm::vec2 t = (p1 - p0) / tile;  // the part of the tile that shows
            AppendQuad(p0, p1, {uv.x, uv.y}, Lerp({uv.x, uv.y}, {uv.z, uv.w}, t), out);
        }
}

}  // namespace

// Appends corners in the element's own space. A sliced image without a texture or border, and a
// tiled one without a texture or native size, fall through to the plain fan.
bool UiDrawList::AppendImage(const Image& image) {
    const Sprite* sprite = image.sprite.get();
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    const glm::vec4 uv = sprite && texture ? sprite->uvRect() : glm::vec4(0, 0, 1, 1);
    const UiRect r = image.DrawRect();
    const glm::vec2 native = image.nativeSize();

    if (image.imageType == Image::Type::Sliced && texture && sprite->border != glm::vec4(0.0f)) {
        const glm::vec4 tr = sprite->textureRect();
        // Converts border pixels to canvas units: a sprite 64 pixels wide with a native width of
        // 32 gives 0.5, so a 10 pixel border is drawn 5 units wide.
        const float unitsPerPixel = native.x > 0 && tr.z > 0 ? native.x / tr.z : 1.0f;
        const float tw = static_cast<float>(std::max(1, texture->width));
        const float th = static_cast<float>(std::max(1, texture->height));
        const glm::vec4 b = sprite->border;
        // The border is passed twice, in canvas units for the shape and as fractions of the whole
        // texture for the sampling.
        AppendNineSlice(r, b * unitsPerPixel, uv, {b.x / tw, b.y / th, b.z / tw, b.w / th}, scratch_);
    } else if (image.imageType == Image::Type::Tiled && texture && native.x > 0 && native.y > 0) {
        if (r.size().x <= 0 || r.size().y <= 0) return false;
        AppendTiled(r, native, uv, scratch_);
    } else {
        glm::vec2 fan[Image::kMaxFanPoints];
        const int points = image.FillFan(fan);
        const glm::vec2 size = r.size();
        // Splits the fan into triangles around its first point, so 4 points give 2 triangles and 6
        // corners. Each point is a fraction that places both position and texture coordinate, so a
        // partial fill cuts the picture instead of squeezing it.
        for (int i = 1; i + 1 < points; ++i)
            for (const glm::vec2& p : {fan[0], fan[i], fan[i + 1]})
                scratch_.push_back({r.min + p * size, Lerp({uv.x, uv.y}, {uv.z, uv.w}, p)});
    }
    return true;
}

// Takes screen pixels and a null camera, and records no element, so BoundsOf never reports it.
void UiDrawList::AddRect(const UiRect& screen, const Color& color) {
    scratch_.clear();
    AppendQuad(screen.min, screen.max, {0, 0}, {1, 1}, scratch_);
    Emit(UiBatch::Source::Plain, nullptr, {}, scratch_, color);
}

// Here `box` and `size` are already in screen pixels, so the quads go to Emit without a mapping.
void UiDrawList::AddText(std::string_view text, const UiRect& box, float size, glm::vec2 anchor, const Color& color,
                         const FontAtlas* font) {
    if (!font || !font->loaded()) {
        ++skippedTexts_;
        return;
    }
    FontAtlas::LayoutOptions o;
    o.size = size;
    o.boxMin = box.min;
    o.boxSize = box.size();
    o.anchor = anchor;
    o.lineAlign = anchor.x;
    o.wrap = true;
    scratch_.clear();
    font->Layout(text, o, quads_);
    for (const FontAtlas::Quad& q : quads_) AppendQuad(q.min, q.max, {q.uv.x, q.uv.y}, {q.uv.z, q.uv.w}, scratch_);
    Emit(UiBatch::Source::Font, nullptr, {}, scratch_, color);
}

// Joins the boxes of all matching records. The `text` flag separates a label from an image on the
// same object, and the result is absent when no vertex matched.
std::optional<UiRect> UiDrawList::BoundsOf(Handle object, bool text) const {
    std::optional<UiRect> out;
    for (const UiElementDraw& e : elements_) {
        if (e.object != object || e.text != text) continue;
        for (uint32_t i = e.first; i < e.first + e.count; ++i) {
            const glm::vec2 p = vertices_[i].position;
            if (!out) out = UiRect{p, p};
            out->min = glm::min(out->min, p);
            out->max = glm::max(out->max, p);
        }
    }
    return out;
}

}  // namespace engine
