#pragma once
// What the peer renderer is handed: chapter 1 as plain numbers (no engine types), taken from the
// game's own loaded chapter, so both renderers draw the same boxes, colours, texels, light, fog
// and camera path.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace peer {

// PrimitiveMesh's order; the peer draws Box, Sphere and Plane as they are and the round
// ones as cylinders.
enum class Kind { Box, Sphere, Cylinder, Capsule, Quad, Plane };

struct Texture {
    int width = 0, height = 0;
    /// RGBA8, row-major from the top row.
    std::vector<uint8_t> rgba;
    bool point = false;  // nearest filtering
};

struct Mesh {
    Kind kind = Kind::Box;
    /// Column-major local-to-world matrix (translation in 12..14).
    float matrix[16]{};
    float color[4]{1, 1, 1, 1};
    float emission[3]{0, 0, 0};
    int texture = -1;  // index into Scene::textures
    float textureScale[2]{1, 1};
};

struct Pose {
    float position[3]{};
    float forward[3]{0, 0, 1};
    float up[3]{0, 1, 0};
};

struct Scene {
    int width = 1280, height = 720;
    std::vector<Mesh> meshes;
    std::vector<Texture> textures;
    float ambient[3]{0.2f, 0.2f, 0.2f};
    bool fog = false;
    float fogColor[3]{0.5f, 0.5f, 0.5f};
    float fogDensity = 0.01f;
    float lightDirection[3]{0, 0, 1};  // where the light shines
    float lightColor[3]{1, 1, 1};      // colour times intensity
    float background[3]{0, 0, 0};
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
    /// The camera of every frame: the warm-up frames first, then the timed ones.
    std::vector<Pose> path;
    int warmupFrames = 30;
    /// Interface draws: `uiDraws` alpha-blended textured rectangles covering `uiCover` of the screen.
    int uiDraws = 32;
    float uiCover = 0.44f;
    /// With a `shoot` callback, the timed frame `shotFrame` is handed to it before the swap
    /// (after its timing).
    int shotFrame = 0;
};

/// The peer's frame times in milliseconds (the timed frames of the path), or empty with `why`.
struct Result {
    std::vector<double> ms;
    std::string why;
    int meshesDrawn = 0;   // scene nodes the peer drew in its last frame
};

/// Opens the peer's own 1280x720 GL window, draws the path and closes it. `finish` waits for the
/// GL work of the current context (glFinish), called inside each timed frame.
/// `shoot` (optional) reads the back buffer of the frame it is called in.
Result RunIrrlicht(const Scene& scene, const std::function<void()>& finish, const std::function<void()>& shoot = nullptr);

}  // namespace peer
