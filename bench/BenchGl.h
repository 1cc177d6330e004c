#pragma once
// What the GL benchmarks share: one hidden 1280x720 window with a GL 3.3 core context, and the
// fixed camera path every chapter's frames are timed along.
#include <SDL.h>

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/MapController.h"

namespace benchgame {

constexpr int kGlWidth = 1280;
constexpr int kGlHeight = 720;

// `context` is null without a display or GL 3.3; `why` then says which.
struct HiddenGlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string why;
    explicit HiddenGlWindow(const char* title) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            why = std::string("no display: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kGlWidth, kGlHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) why = std::string("no GL 3.3 core context: ") + SDL_GetError();
    }
    ~HiddenGlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    HiddenGlWindow(const HiddenGlWindow&) = delete;
    HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;
};

// From the spawn towards the middle of the map's drawn objects and back, turning a full circle
// on the way, at eye height.
struct ChapterPath {
    glm::vec3 from{0.0f}, to{0.0f};

    static ChapterPath Of(const game::MapController* mc) {
        ChapterPath path;
        path.from = mc && mc->spawnPlayer ? mc->spawnPlayer->position() : glm::vec3(0);
        glm::vec3 sum(0.0f);
        int count = 0;
        if (mc)
            for (engine::MeshRenderer* r : mc->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
                sum += r->transform()->position();
                ++count;
            }
        path.to = count ? sum / static_cast<float>(count) : path.from;
        path.to.y = path.from.y;
        return path;
    }

    // The camera's pose at frame i of n.
    void Pose(int i, int n, glm::vec3& pos, glm::quat& rot) const {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float along = t < 0.5f ? t * 2 : (1 - t) * 2;
        pos = glm::mix(from, to, along);
        pos.y = from.y + 1.6f;
        rot = engine::Transform::EulerToQuat({10.0f, 360.0f * t, 0.0f});
    }
};

}  // namespace benchgame
