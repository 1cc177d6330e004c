// Bakes the game's surface textures to PNG at build time: tiling plaster, tiles, lino, wood,
// concrete, rusty metal, grating, ceiling tiles, a stain and the children's crayon drawings.
// Every texture is drawn by code from fixed seeds, so a build writes the same bytes every time;
// the alpha channel is the surface's height (1 = proud, 0 = sunk) for the bump lighting, except on
// the stain, whose alpha is its cover.
//
//   bake_textures OUT_DIR     writes OUT_DIR/<Name>.png for every texture, then OUT_DIR/textures.stamp
//   bake_textures --list      prints the file names it writes, one a line
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
Rgb Hex(uint32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
            static_cast<float>(v & 255) / 255.0f};
}
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Colour and height of every pixel; (0, 0) is the top-left, as the PNG stores it.
struct Image {
    int w, h;
    std::vector<Rgb> color;
    std::vector<float> height;
    Image(int width, int heightPx)
        : w(width), h(heightPx), color(size_t(w) * size_t(h)), height(size_t(w) * size_t(h), 0.5f) {}
    Rgb& C(int x, int y) { return color[size_t(Wrap(y, h)) * size_t(w) + size_t(Wrap(x, w))]; }
    float& H(int x, int y) { return height[size_t(Wrap(y, h)) * size_t(w) + size_t(Wrap(x, w))]; }
    static int Wrap(int v, int n) { return ((v % n) + n) % n; }
    void Each(const std::function<void(int, int)>& f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f(x, y);
    }
};

// Integer hash of a position and a seed (no floating point, so the same everywhere).
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t v = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}
float Rand(int x, int y, uint32_t seed) {
    return static_cast<float>(Hash(uint32_t(x), uint32_t(y), seed) >> 8) / 16777216.0f;
}

// A small sequence of random numbers, for a child's unsteady hand.
struct Dice {
    uint32_t state;
    uint32_t n = 0;
    explicit Dice(uint32_t seed) : state(seed) {}
    float Next() { return Rand(int(n++), 0, state); }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Fractal noise in -1..1 over texture space (u, v in 0..1) that tiles: each octave wraps at its
// own whole number of cells.
float Fbm(float u, float v, int cells, int octaves, int seed, float gain = 0.5f) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const int c = cells << o;
        sum += amp * stb_perlin_noise3_seed(u * float(c), v * float(c), 0.37f * float(o), c, c, 0, seed + o * 17);
        norm += amp;
        amp *= gain;
    }
    return sum / norm;
}
float FbmAt(const Image& im, int x, int y, int cells, int octaves, int seed, float gain = 0.5f) {
    return Fbm((float(x) + 0.5f) / float(im.w), (float(y) + 0.5f) / float(im.h), cells, octaves, seed, gain);
}

// --- plaster, concrete, metal ------------------------------------------------------------------

Image Plaster() {
    Image im(128, 128);
    const Rgb base = Hex(0xC9B998), blotch = Hex(0xA89570), chalk = Hex(0xDCCFB0);
    im.Each([&](int x, int y) {
        const float broad = FbmAt(im, x, y, 2, 4, 11);
        const float fine = Rand(x, y, 12) - 0.5f;
        Rgb c = Mix(base, blotch, Smooth(0.05f, 0.45f, broad) * 0.55f);
        c = Mix(c, chalk, Smooth(0.1f, 0.5f, -broad) * 0.35f);
        im.C(x, y) = c * (1.0f + fine * 0.06f);
        im.H(x, y) = 0.55f + 0.25f * FbmAt(im, x, y, 8, 3, 13) + fine * 0.08f;
    });
    return im;
}

Image Concrete(bool floor) {
    Image im(128, 128);
    const Rgb base = floor ? Hex(0x5E5C58) : Hex(0x7A7873), dark = floor ? Hex(0x3E3C38) : Hex(0x5A5853);
    const Rgb oil = Hex(0x2A2622);
    im.Each([&](int x, int y) {
        const float broad = FbmAt(im, x, y, 2, 5, floor ? 21 : 22);
        const float grain = Rand(x, y, 23);
        Rgb c = Mix(base, dark, Smooth(-0.1f, 0.5f, broad) * 0.5f);
        c = c * (0.92f + 0.16f * grain);
        float ht = 0.6f + 0.2f * FbmAt(im, x, y, 16, 2, 24) + 0.1f * (grain - 0.5f);
        if (grain > 0.985f) {  // air pockets
            c = c * 0.55f;
            ht = 0.1f;
        }
        if (floor) c = Mix(c, oil, Smooth(0.25f, 0.55f, FbmAt(im, x, y, 3, 4, 25)) * 0.7f);
        im.C(x, y) = c;
        im.H(x, y) = ht;
    });
    if (floor) {
        // Saw-cut joints along two edges, so the floor reads as slabs of one repeat.
        for (int i = 0; i < im.w; ++i) {
            im.C(i, 0) = im.C(i, 0) * 0.45f;
            im.H(i, 0) = 0.05f;
            im.C(0, i) = im.C(0, i) * 0.45f;
            im.H(0, i) = 0.05f;
        }
    } else {
        // Formwork: a board seam across the middle with two tie holes on it.
        for (int x = 0; x < im.w; ++x) {
            im.C(x, 64) = im.C(x, 64) * 0.7f;
            im.H(x, 64) = 0.3f;
            im.C(x, 65) = im.C(x, 65) * 1.08f;
        }
        for (int hole : {32, 96})
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (dx * dx + dy * dy <= 5) {
                        im.C(hole + dx, 64 + dy) = Hex(0x2C2A28);
                        im.H(hole + dx, 64 + dy) = 0.05f;
                    }
    }
    return im;
}

// Rust eats into the paint where the noise is high, rough and lower than the paint.
void Rust(Image& im, int x, int y, float amount, int seed) {
    const float n = FbmAt(im, x, y, 4, 5, seed) + amount;
    const float rust = Smooth(0.05f, 0.3f, n);
    if (rust <= 0) return;
    const float pit = Rand(x, y, uint32_t(seed) + 1);
    const Rgb orange = Hex(0x8A4A22), brown = Hex(0x4A2612);
    const Rgb r = Mix(orange, brown, Clamp01(pit * 1.2f + n * 0.5f - 0.2f));
    im.C(x, y) = Mix(im.C(x, y), r, rust);
    im.H(x, y) = im.H(x, y) - rust * (0.15f + 0.2f * pit);
}

Image RustMetal() {
    Image im(128, 128);
    const Rgb paint = Hex(0x4E5A52);
    im.Each([&](int x, int y) {
        const float streak = FbmAt(im, x * 4, y / 4, 4, 2, 31);  // runs down the panel
        im.C(x, y) = paint * (0.9f + 0.12f * streak + 0.05f * Rand(x, y, 32));
        im.H(x, y) = 0.7f;
        Rust(im, x, y, 0.0f + 0.15f * float(y) / 128.0f, 33);
    });
    // Panels of 64 px: a sunk seam and a rivet every 16 px beside it.
    for (int i = 0; i < 128; ++i)
        for (int seam : {0, 64}) {
            im.C(seam, i) = im.C(seam, i) * 0.4f;
            im.H(seam, i) = 0.1f;
            im.C(i, seam) = im.C(i, seam) * 0.4f;
            im.H(i, seam) = 0.1f;
        }
    for (int seam : {0, 64})
        for (int along = 8; along < 128; along += 16)
            for (int side : {4, -4})
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int r2 = dx * dx + dy * dy;
                        if (r2 > 5) continue;
                        const float dome = 1.0f - float(r2) / 6.0f;
                        for (int flip : {0, 1}) {
                            const int x = flip ? along + dx : seam + side + dx,
                                      y = flip ? seam + side + dy : along + dy;
                            im.C(x, y) = Hex(0x5E564A) * (0.7f + 0.5f * dome - (dx + dy) * 0.05f);
                            im.H(x, y) = 0.75f + 0.25f * dome;
                        }
                    }
    return im;
}

// Pipes run every way, and the texture is laid by world axes: nothing in it may point along one.
Image PipeMetal() {
    Image im(64, 64);
    const Rgb paint = Hex(0x6A6E66);
    im.Each([&](int x, int y) {
        im.C(x, y) = paint * (0.85f + 0.15f * FbmAt(im, x, y, 4, 3, 43) + 0.06f * Rand(x, y, 41));
        im.H(x, y) = 0.7f + 0.1f * FbmAt(im, x, y, 8, 2, 44);
        Rust(im, x, y, -0.12f, 42);
    });
    return im;
}

Image Grating() {
    Image im(64, 64);
    im.Each([&](int x, int y) {
        const int cx = x % 16, cy = y % 8;
        const bool bearer = cx < 3, cross = cy < 2;
        if (bearer || cross) {
            const float edge = (bearer && (cx == 0 || cx == 2)) || (!bearer && (cy == 0)) ? 0.7f : 1.0f;
            im.C(x, y) = Hex(0x5C5850) * (edge * (0.85f + 0.2f * Rand(x, y, 51)));
            im.H(x, y) = bearer ? 1.0f : 0.85f;
            Rust(im, x, y, -0.1f, 52);
        } else {
            // The dark below the grating, lit a little further from the bars.
            im.C(x, y) = Hex(0x0C0B0A) * (1.0f + Rand(x, y, 53) * 0.4f);
            im.H(x, y) = 0.0f;
        }
    });
    return im;
}

// --- tiles, floors, ceilings -------------------------------------------------------------------

struct TileLook {
    Rgb glaze, glazeAlt, grout, grime;
    int size;  // pixels per tile
    int seed;
    float chipped;  // share of tiles with a chip or a crack
};

Image Tiles(const TileLook& t) {
    Image im(128, 128);
    const int groutW = 2;
    im.Each([&](int x, int y) {
        const int tx = x / t.size, ty = y / t.size, lx = x % t.size, ly = y % t.size;
        const bool grout = lx < groutW || ly < groutW;
        const float tileRand = Rand(tx, ty, uint32_t(t.seed));
        if (grout) {
            im.C(x, y) = Mix(t.grout, t.grime, 0.6f * Smooth(-0.2f, 0.4f, FbmAt(im, x, y, 4, 3, t.seed + 1))) *
                         (0.9f + 0.2f * Rand(x, y, uint32_t(t.seed) + 2));
            im.H(x, y) = 0.2f;
            return;
        }
        // Glaze: a colour per tile, a soft sheen, dirt settling at the bottom edge of each tile.
        Rgb c = Mix(t.glaze, t.glazeAlt, tileRand * tileRand);
        const float inner =
            std::min({float(lx - groutW), float(ly - groutW), float(t.size - 1 - lx), float(t.size - 1 - ly)});
        const float bevel = Smooth(0.0f, 2.0f, inner);
        c = c * (0.92f + 0.08f * bevel + 0.03f * (Rand(x, y, uint32_t(t.seed) + 3) - 0.5f));
        const float lowEdge = Smooth(float(t.size) * 0.6f, float(t.size), float(ly));
        c = Mix(c, t.grime, 0.25f * lowEdge * Smooth(-0.3f, 0.5f, FbmAt(im, x, y, 4, 3, t.seed + 4)));
        float ht = 0.7f + 0.25f * bevel;
        if (tileRand < t.chipped) {
            // A corner chip: sunk, showing the biscuit under the glaze.
            const bool corner = (lx - groutW) + (ly - groutW) < int(3 + tileRand * 40.0f) % 6 + 3;
            if (corner) {
                c = Hex(0x8A8272) * (0.8f + 0.3f * Rand(x, y, uint32_t(t.seed) + 5));
                ht = 0.35f;
            }
        }
        im.C(x, y) = c;
        im.H(x, y) = ht;
    });
    return im;
}

Image Lino() {
    Image im(128, 128);
    const Rgb base = Hex(0x8C6E4A), flecks[3] = {Hex(0x6A5236), Hex(0xB09068), Hex(0x5A6A5A)};
    im.Each([&](int x, int y) {
        const float mottle = FbmAt(im, x, y, 4, 4, 61);
        Rgb c = base * (0.92f + 0.14f * mottle);
        const float f = Rand(x, y, 62);
        if (f > 0.9f) c = Mix(c, flecks[Hash(uint32_t(x), uint32_t(y), 63) % 3], 0.7f);
        // Scuffs from years of chair legs and shoes.
        const float scuff = Smooth(0.35f, 0.6f, FbmAt(im, x * 2, y / 2, 8, 3, 64));
        c = Mix(c, Hex(0x5A4430), scuff * 0.35f);
        im.C(x, y) = c;
        im.H(x, y) = 0.6f + 0.1f * mottle - 0.15f * scuff;
    });
    return im;
}

Image WardFloor() {
    Image im(128, 128);
    const Rgb a = Hex(0x8A9490), b = Hex(0x6E7874), grime = Hex(0x3E4440);
    im.Each([&](int x, int y) {
        const int tx = x / 32, ty = y / 32, lx = x % 32, ly = y % 32;
        Rgb c = ((tx + ty) & 1) ? a : b;
        c = c * (0.93f + 0.1f * FbmAt(im, x, y, 4, 3, 71) + 0.04f * (Rand(x, y, 72) - 0.5f));
        if (Rand(x, y, 73) > 0.93f) c = c * 1.12f;  // speckle in the vinyl
        c = Mix(c, grime, 0.5f * Smooth(0.2f, 0.55f, FbmAt(im, x, y, 2, 4, 74)));
        float ht = 0.65f;
        if (lx == 0 || ly == 0) {
            c = Mix(c, grime, 0.7f);
            ht = 0.35f;
        }
        im.C(x, y) = c;
        im.H(x, y) = ht;
    });
    return im;
}

Image CeilingTiles() {
    Image im(128, 128);
    const Rgb board = Hex(0xB8B4A8), bar = Hex(0x8C8A84);
    im.Each([&](int x, int y) {
        const int lx = x % 64, ly = y % 64;
        if (lx < 2 || ly < 2) {
            im.C(x, y) = bar * (lx == 1 || ly == 1 ? 0.8f : 1.0f);
            im.H(x, y) = 1.0f;
            return;
        }
        Rgb c = board * (0.92f + 0.08f * FbmAt(im, x, y, 8, 2, 81));
        float ht = 0.6f;
        // Fissured mineral board: pinholes in a loose grid.
        if ((lx % 6 == 3 && ly % 6 == 3 && Rand(x, y, 82) > 0.2f) || Rand(x, y, 83) > 0.985f) {
            c = c * 0.6f;
            ht = 0.35f;
        }
        im.C(x, y) = c;
        im.H(x, y) = ht;
    });
    return im;
}

Image Wood() {
    Image im(128, 128);
    const Rgb light = Hex(0x7A5232), dark = Hex(0x4A2E1A);
    im.Each([&](int x, int y) {
        const int plank = y / 32, ly = y % 32;
        const int shift = int(Hash(uint32_t(plank), 0, 91) % 128);  // butt joints staggered per plank
        const int lx = (x + shift) % 128;
        const float warp = 3.0f * FbmAt(im, x, y, 2, 3, 92 + plank);
        const float grain = 0.5f + 0.5f * std::sin((float(ly) + warp * 4.0f + float(plank) * 7.0f) * 0.9f);
        Rgb c = Mix(light, dark, grain * 0.6f + 0.2f * Rand(plank, 0, 93));
        c = c * (0.94f + 0.08f * Rand(x, y, 94));
        float ht = 0.6f + 0.15f * grain;
        if (ly == 0 || lx == 0) {
            c = c * 0.45f;
            ht = 0.1f;
        }
        im.C(x, y) = c;
        im.H(x, y) = ht;
    });
    return im;
}

// The stain's alpha is how much of it covers the surface (drawn blended); it has no height.
Image Stain() {
    Image im(128, 128);
    const Rgb brown = Hex(0x2E1E12), rim = Hex(0x1E120A);
    im.Each([&](int x, int y) {
        const float dx = (float(x) - 63.5f) / 64.0f, dy = (float(y) - 63.5f) / 64.0f;
        const float r = std::sqrt(dx * dx + dy * dy) + 0.35f * Fbm(float(x) / 128.0f, float(y) / 128.0f, 4, 4, 101);
        const float body = Smooth(0.85f, 0.45f, r);
        const float tide = Smooth(0.08f, 0.0f, std::abs(r - 0.8f)) * 0.6f;
        const float cover = Clamp01(body * (0.45f + 0.3f * FbmAt(im, x, y, 8, 2, 102)) + tide);
        im.C(x, y) = Mix(brown, rim, tide);
        im.H(x, y) = cover;
    });
    return im;
}

// --- crayon drawings ---------------------------------------------------------------------------

struct Pt {
    float x, y;
};

// Wax only catches on the paper's tooth, so a crayon line is broken by the grain under it.
struct Paper {
    Image im{128, 128};
    uint32_t seed;
    explicit Paper(uint32_t s) : seed(s) {
        const Rgb sheet = Hex(0xE6DDC6), age = Hex(0xC8B890);
        im.Each([&](int x, int y) {
            const float edge = std::min({x, y, 127 - x, 127 - y}) / 10.0f;
            Rgb c = sheet * (0.95f + 0.05f * Rand(x, y, s));
            c = Mix(c, age,
                    0.3f * Smooth(0.0f, 0.6f, FbmAt(im, x, y, 2, 3, int(s) + 1)) + 0.3f * Smooth(1.0f, 0.0f, edge));
            im.C(x, y) = c;
            im.H(x, y) = 0.5f + 0.1f * Rand(x, y, s + 2);
        });
    }
    void Dab(float cx, float cy, float radius, Rgb wax) {
        for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
            for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x) {
                if (x < 0 || y < 0 || x >= 128 || y >= 128) continue;
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                if (dx * dx + dy * dy > radius * radius) continue;
                if (Rand(x, y, seed + 3) < 0.22f) continue;  // paper tooth showing through
                im.C(x, y) = Mix(im.C(x, y), wax, 0.85f);
                im.H(x, y) = 0.62f;
            }
    }
    // A wobbly stroke through the points, as a child's hand draws it.
    void Line(const std::vector<Pt>& pts, float radius, Rgb wax) {
        Dice d(seed + 4 + uint32_t(pts.size()) * 31 + uint32_t(pts[0].x * 7 + pts[0].y * 13));
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const Pt a = pts[i], b = pts[i + 1];
            const float len = std::hypot(b.x - a.x, b.y - a.y);
            const int steps = std::max(1, int(len * 2.0f));
            float wob = 0;
            for (int s = 0; s <= steps; ++s) {
                const float t = float(s) / float(steps);
                wob = std::clamp(wob + d.Range(-0.35f, 0.35f), -1.2f, 1.2f);
                const float nx = len > 0 ? -(b.y - a.y) / len : 0, ny = len > 0 ? (b.x - a.x) / len : 0;
                Dab(a.x + (b.x - a.x) * t + nx * wob, a.y + (b.y - a.y) * t + ny * wob, radius, wax);
            }
        }
    }
    void Circle(Pt c, float r, float radius, Rgb wax) {
        std::vector<Pt> pts;
        for (int i = 0; i <= 24; ++i) {
            const float a = float(i) / 24.0f * 6.2832f + 0.3f;
            const float rr = r * (i == 24 ? 1.08f : 1.0f);  // the loop overshoots where it closes
            pts.push_back({c.x + std::cos(a) * rr, c.y + std::sin(a) * rr});
        }
        Line(pts, radius, wax);
    }
    // Back-and-forth scribble filling a box, the way children colour in.
    void Scribble(float x0, float y0, float x1, float y1, float pitch, Rgb wax) {
        std::vector<Pt> pts;
        bool down = false;
        for (float x = x0; x <= x1; x += pitch) {
            pts.push_back({x, down ? y1 : y0});
            down = !down;
        }
        Line(pts, 1.2f, wax);
    }
    void Figure(Pt feet, float tall, Rgb wax, bool armsUp = false) {
        const float head = tall * 0.16f;
        const Pt neck{feet.x, feet.y - tall + head * 2}, hip{feet.x, feet.y - tall * 0.38f};
        Circle({feet.x, feet.y - tall + head}, head, 1.1f, wax);
        Line({neck, hip}, 1.2f, wax);
        Line({{feet.x - tall * 0.18f, feet.y}, hip, {feet.x + tall * 0.18f, feet.y}}, 1.2f, wax);
        const float armY = neck.y + tall * 0.12f, armDy = armsUp ? -tall * 0.2f : tall * 0.08f;
        Line({{feet.x - tall * 0.3f, armY + armDy}, {feet.x, armY}, {feet.x + tall * 0.3f, armY + armDy}}, 1.2f, wax);
    }
};

const Rgb kWaxRed = Hex(0xB8302A), kWaxBlue = Hex(0x2A4AA0), kWaxYellow = Hex(0xE0B020), kWaxGreen = Hex(0x3A8A3A),
          kWaxBlack = Hex(0x1A1A1E), kWaxBrown = Hex(0x7A4A22), kWaxPink = Hex(0xD87A90);

// A house under a smiling sun, grass along the bottom.
Image CrayonHouse() {
    Paper p(111);
    p.Scribble(8, 104, 120, 116, 3, kWaxGreen);
    p.Line({{30, 104}, {30, 62}, {86, 62}, {86, 104}, {30, 104}}, 1.4f, kWaxBrown);
    p.Line({{24, 64}, {58, 36}, {92, 64}}, 1.6f, kWaxRed);
    p.Scribble(40, 46, 76, 60, 4, kWaxRed);
    p.Line({{52, 104}, {52, 84}, {64, 84}, {64, 104}}, 1.3f, kWaxBlue);
    p.Line({{36, 70}, {46, 70}, {46, 78}, {36, 78}, {36, 70}}, 1.1f, kWaxBlue);
    p.Line({{72, 70}, {82, 70}, {82, 78}, {72, 78}, {72, 70}}, 1.1f, kWaxBlue);
    const Pt sun{104, 22};
    p.Circle(sun, 10, 1.5f, kWaxYellow);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) / 8.0f * 6.2832f;
        p.Line({{sun.x + std::cos(a) * 14, sun.y + std::sin(a) * 14},
                {sun.x + std::cos(a) * 20, sun.y + std::sin(a) * 20}},
               1.2f, kWaxYellow);
    }
    p.Line({{100, 24}, {104, 27}, {108, 24}}, 0.9f, kWaxBlack);
    p.Line({{14, 30}, {20, 26}, {26, 30}}, 1.0f, kWaxBlack);  // a bird
    return p.im;
}

// A family holding hands: two grown-ups, a child, a dog.
Image CrayonFamily() {
    Paper p(121);
    p.Scribble(6, 108, 122, 118, 3, kWaxGreen);
    p.Figure({28, 106}, 62, kWaxBlue);
    p.Figure({60, 106}, 56, kWaxPink);
    p.Figure({88, 106}, 34, kWaxRed, true);
    p.Line({{38, 64}, {48, 66}}, 1.1f, kWaxBlack);
    p.Line({{70, 66}, {80, 80}}, 1.1f, kWaxBlack);
    p.Line({{100, 100}, {116, 100}, {116, 106}, {100, 106}, {100, 100}}, 1.2f, kWaxBrown);  // the dog
    p.Circle({98, 96}, 4, 1.1f, kWaxBrown);
    p.Circle({24, 20}, 8, 1.4f, kWaxYellow);
    return p.im;
}

// The same kind of drawing, gone wrong: a child and a tall black shape with red eyes beside the
// bed, scribbled over hard.
Image CrayonShape() {
    Paper p(131);
    p.Line({{12, 96}, {60, 96}, {60, 110}, {12, 110}, {12, 96}}, 1.3f, kWaxBlue);  // the bed
    p.Line({{12, 110}, {12, 118}}, 1.2f, kWaxBlue);
    p.Line({{60, 110}, {60, 118}}, 1.2f, kWaxBlue);
    p.Figure({34, 96}, 30, kWaxRed);
    // Head, a body scribbled over and over, long legs and an arm far too long.
    for (float r = 9; r > 1; r -= 2.5f) p.Circle({86, 24}, r, 1.8f, kWaxBlack);
    p.Scribble(76, 36, 96, 78, 2.5f, kWaxBlack);
    p.Scribble(77, 38, 95, 76, 3.5f, kWaxBlack);
    p.Line({{80, 76}, {76, 116}}, 2.2f, kWaxBlack);
    p.Line({{92, 76}, {98, 116}}, 2.2f, kWaxBlack);
    p.Line({{78, 42}, {62, 62}, {50, 84}, {44, 88}}, 1.6f, kWaxBlack);
    p.Line({{44, 88}, {40, 86}}, 1.0f, kWaxBlack);
    p.Line({{44, 88}, {42, 92}}, 1.0f, kWaxBlack);
    p.Line({{94, 42}, {106, 70}, {110, 96}}, 1.6f, kWaxBlack);
    p.Dab(82, 23, 2.2f, kWaxRed);
    p.Dab(90, 23, 2.2f, kWaxRed);
    return p.im;
}

// --- output ------------------------------------------------------------------------------------

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

bool WriteImage(const std::filesystem::path& file, const Image& im) {
    std::vector<uint8_t> rgba(size_t(im.w) * size_t(im.h) * 4);
    for (size_t i = 0; i < im.color.size(); ++i) {
        rgba[i * 4 + 0] = Byte(im.color[i].r);
        rgba[i * 4 + 1] = Byte(im.color[i].g);
        rgba[i * 4 + 2] = Byte(im.color[i].b);
        rgba[i * 4 + 3] = Byte(im.height[i]);
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Append, &png, im.w, im.h, 4, rgba.data(), im.w * 4)) return false;
    // Written beside and renamed, so an interrupted build never leaves half a PNG under the name.
    std::filesystem::path tmp = file;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

struct Bake {
    const char* file;
    std::function<Image()> make;
};

std::vector<Bake> AllTextures() {
    return {
        {"Plaster.png", Plaster},
        {"TilesGreen.png",
         [] {
             return Tiles({Hex(0x4E7A62), Hex(0x5E8A6E), Hex(0x9A9888), Hex(0x3A3A2E), 16, 201, 0.06f});
         }},
        {"TilesWhite.png",
         [] {
             return Tiles({Hex(0xC8CCC8), Hex(0xD8DAD2), Hex(0x8A8C86), Hex(0x4A4A40), 16, 211, 0.09f});
         }},
        {"Lino.png", Lino},
        {"WardFloor.png", WardFloor},
        {"CeilingTiles.png", CeilingTiles},
        {"Wood.png", Wood},
        {"Concrete.png", [] { return Concrete(false); }},
        {"ConcreteFloor.png", [] { return Concrete(true); }},
        {"RustMetal.png", RustMetal},
        {"PipeMetal.png", PipeMetal},
        {"Grating.png", Grating},
        {"Stain.png", Stain},
        {"Crayon1.png", CrayonHouse},
        {"Crayon2.png", CrayonFamily},
        {"Crayon3.png", CrayonShape},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const Bake& b : AllTextures()) std::printf("%s\n", b.file);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake_textures OUT_DIR | --list\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "bake_textures: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    for (const Bake& b : AllTextures()) {
        if (!WriteImage(out / b.file, b.make())) {
            std::fprintf(stderr, "bake_textures: cannot write %s\n", (out / b.file).c_str());
            return 1;
        }
    }
    std::ofstream(out / "textures.stamp") << "baked\n";
    return 0;
}
