/*
 * Turns the interface into a flat list of coloured triangles in screen pixels, grouped into
 * batches. Build collects the graphics of the active root canvases, sorts them back to front,
 * shapes each in its own space, maps the corners to the screen and passes them to Emit, which
 * merges neighbours that share their state. AddRect and AddText append on top of that, so they
 * must follow Build, which starts by clearing the list. BoundsOf reads back the vertex ranges that
 * Build recorded.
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

// Six corners without an index list, so a batch can grow by raising its count alone.
void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, std::vector<UiCorner>& out) {
    const UiCorner ll{p0, uv0}, ul{{p0.x, p1.y}, {uv0.x, uv1.y}}, ur{p1, uv1}, lr{{p1.x, p0.y}, {uv1.x, uv0.y}};
    out.insert(out.end(), {ll, ul, ur, ll, ur, lr});
}

// Alpha is left alone, so a tint changes brightness but not transparency.
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A graphic with its sort key. The group pointer refers to a path owned by Build's local list, so
// an item must not outlive that call.
struct Item {
    const Graphic* graphic;
    int modeRank;  // camera canvases below overlay ones
    int sortOrder;
    const std::vector<int>* group;  // hierarchy path of the sorting canvas
    int drawIndex;
    Handle camera;
};

// Sibling indices from the top down, so comparing paths element by element gives hierarchy order:
// {0, 2} comes before {0, 2, 1}, which comes before {1}.
std::vector<int> HierarchyPath(const GameObject* go) {
    std::vector<int> path;
    for (; go; go = go->parent()) path.push_back(go->transform.GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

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

// Gathers the graphics of one root canvas depth first. The running drawIndex places a parent
// beneath its children and a later sibling above an earlier one.
struct Collector {
    std::vector<Item>& items;
    std::vector<std::unique_ptr<std::vector<int>>>& groups;
    const Canvas* root;
    int modeRank;
    Handle camera;
    int drawIndex = 0;

    // The sorting canvas and its group are passed by value, so an override reaches the subtree
    // below it and ends when the walk returns to its siblings.
    void Walk(const GameObject* go, const Canvas* sorting, const std::vector<int>* group) {
        if (!go->activeInHierarchy()) return;
        if (const Canvas* c = go->GetComponent<Canvas>(); c && c != root) {
            if (!c->enabled()) return;  // a switched-off canvas hides its subtree
            if (c->overrideSorting) {
                sorting = c;
                // Each path has its own heap block because items keep pointers to it while the
                // outer vector grows and moves its elements.
                groups.push_back(std::make_unique<std::vector<int>>(HierarchyPath(go)));
                group = groups.back().get();
            }
        }
        for (const auto& comp : go->components()) {
            const auto* g = dynamic_cast<const Graphic*>(comp.get());
            if (!g) continue;
            const int index = drawIndex++;
            if (g->isActiveAndEnabled()) items.push_back({g, modeRank, sorting->sortOrder, group, index, camera});
        }
        for (const GameObject* child : go->children()) Walk(child, sorting, group);
    }
};

}  // namespace

// Cuts the rectangle and the texture at matching lines, giving up to nine quads. Border components
// are left, bottom, right, top. Borders of 10 and 30 in a width of 20 get kx = 20 / 40 = 0.5 and
// become 5 and 15, which leaves no middle column. The texture cuts are not scaled, so squeezed
// borders still show their whole image.
void AppendNineSlice(const UiRect& rect, glm::vec4 border, glm::vec4 uvRect, glm::vec4 uvBorder,
                     std::vector<UiCorner>& out) {
    const glm::vec2 size = rect.size();
    // Borders wider than the rect shrink evenly, keeping their proportions.
    const float kx = border.x + border.z > size.x && border.x + border.z > 0 ? size.x / (border.x + border.z) : 1.0f;
    const float ky = border.y + border.w > size.y && border.y + border.w > 0 ? size.y / (border.y + border.w) : 1.0f;
    const float xs[4] = {rect.min.x, rect.min.x + border.x * kx, rect.max.x - border.z * kx, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + border.y * ky, rect.max.y - border.w * ky, rect.max.y};
    const float us[4] = {uvRect.x, uvRect.x + uvBorder.x, uvRect.z - uvBorder.z, uvRect.z};
    const float vs[4] = {uvRect.y, uvRect.y + uvBorder.y, uvRect.w - uvBorder.w, uvRect.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A zero border or a squeezed-out middle leaves an empty column or row.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, out);
        }
}

// Relies on the enum listing rows of three from the top: MiddleRight is 5, so column 2 and row 1
// give (1, 0.5). Reordering the enum would break this.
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

void UiDrawList::Emit(UiBatch::Source source, const std::shared_ptr<Texture>& texture, Handle camera,
                      const std::vector<UiCorner>& corners, const Color& color) {
    if (corners.empty()) return;
    const auto first = static_cast<uint32_t>(vertices_.size());
    for (const UiCorner& c : corners) vertices_.push_back({c.position, c.uv, color});
    const auto count = static_cast<uint32_t>(corners.size());
    if (!batches_.empty()) {
        UiBatch& last = batches_.back();
        // Only the last batch may grow; joining an earlier one would change what covers what.
        // Textures A, B, A therefore make three batches.
        if (last.source == source && last.texture == texture && last.camera == camera &&
            last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    batches_.push_back({source, texture, camera, first, count});
}

void UiDrawList::Build(World& world, const FontAtlas* font) {
    Reset(ScreenSizeOf(world));
    const EventSystem* events = world.FindService<EventSystem>();
    if (!events) return;

    std::vector<Item> items;
    std::vector<std::unique_ptr<std::vector<int>>> groups;
    for (const Ref<Canvas>& ref : events->canvases()) {
        const Canvas* canvas = ref.get();
        if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        groups.push_back(std::make_unique<std::vector<int>>(HierarchyPath(canvas->gameObject())));
        // The rank follows the mode, not the camera found, so a camera canvas that falls back to
        // overlay drawing still sorts beneath true overlay canvases.
        const int rank = canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ? 1 : 0;
        Collector c{items, groups, canvas, rank, DrawingCamera(*canvas)};
        c.Walk(canvas->gameObject(), canvas, groups.back().get());
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // Groups are dereferenced to compare the paths themselves, not their addresses. With equal
        // sort orders, the canvas earlier in the hierarchy is drawn first and ends up underneath.
        return std::tie(a.modeRank, a.sortOrder, *a.group, a.drawIndex) <
               std::tie(b.modeRank, b.sortOrder, *b.group, b.drawIndex);
    });

    for (const Item& item : items) {
        const Graphic* g = item.graphic;
        const GameObject* go = g->gameObject();
        Color color = g->drawColor();
        // Fully transparent graphics leave no element record either, so BoundsOf finds nothing for
        // them.
        if (color.a <= 0.0f) continue;
        const UiLayout layout = RectTransform::LayoutOf(*go);
        scratch_.clear();
        // Taken before Emit appends, so the difference afterwards is this element's own vertex
        // count, even when its corners joined an existing batch.
        const auto first = static_cast<uint32_t>(vertices_.size());

        if (const auto* text = dynamic_cast<const Text*>(g)) {
            if (text->text().empty()) continue;
            if (!font || !font->loaded()) {
                ++skippedTexts_;
                continue;
            }
            FontAtlas::LayoutOptions o;
            o.size = static_cast<float>(std::max(1, text->fontSize));
            o.boxMin = layout.rect.min;
            o.boxSize = layout.rect.size();
            o.anchor = AlignmentAnchor(text->alignment);
            // The column's 0, 0.5 or 1 places the block in its box and also aligns the lines
            // within it.
            o.lineAlign = o.anchor.x;
            o.wrap = true;
            for (const FontAtlas::Quad& q : font->Layout(text->text(), o))
                Quad(q.min, q.max, {q.uv.x, q.uv.y}, {q.uv.z, q.uv.w}, scratch_);
            // Glyphs are laid out in the element's own space and mapped afterwards, so they turn
            // and scale with it.
            for (UiCorner& c : scratch_) c.position = Apply(layout.toScreen, c.position);
            Emit(UiBatch::Source::Font, nullptr, item.camera, scratch_, color);
            elements_.push_back({go->handle(), true, first, static_cast<uint32_t>(vertices_.size()) - first});
            continue;
        }

        const auto* image = dynamic_cast<const Image*>(g);
        if (!image) continue;
        // Only a button on the same object tints the image; images on its children keep their
        // colour.
        if (const Button* b = go->GetComponent<Button>()) {
            const Button::State s = b->state();
            if (s == Button::State::Pressed) color = Scaled(color, kPressedTint);
            else if (s == Button::State::Disabled) color = Scaled(color, kDisabledTint);
        }
        const Sprite* sprite = image->sprite.get();
        std::shared_ptr<Texture> texture = sprite ? sprite->texture.shared() : nullptr;
        const glm::vec4 uv = sprite && texture ? sprite->uvRect() : glm::vec4(0, 0, 1, 1);
        const UiRect r = image->DrawRect();
        const glm::vec2 native = image->nativeSize();

        // A sliced image without a border falls through to the last branch and is simply
        // stretched.
        if (image->imageType == Image::Type::Sliced && sprite && texture && sprite->border != glm::vec4(0.0f)) {
            const glm::vec4 tr = sprite->textureRect();
            // Borders are in texture pixels while the rectangle is in canvas units. A 64 pixel
            // sprite with a native width of 32 gives 0.5, so a 10 pixel border covers 5 units. The
            // texture cuts divide by the whole texture's size instead.
            const float unitsPerPixel = native.x > 0 && tr.z > 0 ? native.x / tr.z : 1.0f;
            const float tw = static_cast<float>(std::max(1, texture->width));
            const float th = static_cast<float>(std::max(1, texture->height));
            const glm::vec4 b = sprite->border;
            AppendNineSlice(r, b * unitsPerPixel, uv, {b.x / tw, b.y / th, b.z / tw, b.w / th}, scratch_);
        } else if (image->imageType == Image::Type::Tiled && sprite && texture && native.x > 0 && native.y > 0) {
            glm::vec2 tile = native;
            const glm::vec2 size = r.size();
            if (size.x <= 0 || size.y <= 0) continue;
            // Counted as a float, so a huge rectangle cannot overflow an integer. A 1000x1000 area
            // of 10x10 tiles needs 10000; the tile grows by sqrt(10000 / 4096) = 1.5625 to 15.625,
            // which makes 64 per side, or 4096.
            const float count = std::ceil(size.x / tile.x) * std::ceil(size.y / tile.y);
            if (count > kMaxTiles) tile *= std::sqrt(count / kMaxTiles);
            // The small margin keeps accumulated rounding from adding a sliver of a row or column
            // at the far edge.
            for (float y = r.min.y; y < r.max.y - 1e-4f; y += tile.y)
                for (float x = r.min.x; x < r.max.x - 1e-4f; x += tile.x) {
                    const glm::vec2 p0(x, y), p1 = glm::min(p0 + tile, r.max);
                    // Tiles are cut at the edge, not squeezed: with tiles of 10 in a width of 25,
                    // the third is 5 wide, and t = 0.5 ends its texture halfway.
                    const glm::vec2 t = (p1 - p0) / tile;  // the part of the tile that shows
                    Quad(p0, p1, {uv.x, uv.y}, Lerp({uv.x, uv.y}, {uv.z, uv.w}, t), scratch_);
                }
        } else {
            // Fan points are fractions of the rectangle, used for both position and texture. Four
            // points make two triangles around the first; fewer than three make none, and writing
            // i + 1 avoids unsigned wraparound on an empty fan.
            const std::vector<glm::vec2> fan = image->FillFan();
            const glm::vec2 size = r.size();
            for (size_t i = 1; i + 1 < fan.size(); ++i)
                for (const glm::vec2& p : {fan[0], fan[i], fan[i + 1]})
                    scratch_.push_back({r.min + p * size, Lerp({uv.x, uv.y}, {uv.z, uv.w}, p)});
        }
        for (UiCorner& c : scratch_) c.position = Apply(layout.toScreen, c.position);
        Emit(texture ? UiBatch::Source::Texture : UiBatch::Source::Plain, texture, item.camera, scratch_, color);
        elements_.push_back({go->handle(), false, first, static_cast<uint32_t>(vertices_.size()) - first});
    }
}

// Takes screen pixels directly and names no camera. No element is recorded, so BoundsOf does not
// see it.
void UiDrawList::AddRect(const UiRect& screen, const Color& color) {
    scratch_.clear();
    Quad(screen.min, screen.max, {0, 0}, {1, 1}, scratch_);
    Emit(UiBatch::Source::Plain, nullptr, {}, scratch_, color);
}

// Lays the text out directly in screen pixels, so size and box are pixels too and no mapping
// follows. Like AddRect, it records no element.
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
    for (const FontAtlas::Quad& q : font->Layout(text, o)) Quad(q.min, q.max, {q.uv.x, q.uv.y}, {q.uv.z, q.uv.w}, scratch_);
    Emit(UiBatch::Source::Font, nullptr, {}, scratch_, color);
}

// The text flag separates a label from an image on the same object. The answer describes the last
// Build and is empty when the object drew no vertices of that kind.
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
