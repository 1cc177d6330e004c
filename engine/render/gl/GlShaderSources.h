#pragma once
// The GL backend's shader sources, compiled in from engine/render/gl/shaders/*.glsl at build
// time. Each program is built from a #define prelude (LIGHTING, TEXTURED, FOG_MODE,
// SCENE_DEPTH, ...) followed by these texts; fog is a function the fragment stages include.
namespace engine::glsl {
extern const char lit_vert[];
extern const char lit_frag[];
extern const char stream_vert[];
extern const char stream_frag[];
extern const char highlight_frag[];
extern const char fog[];
extern const char finish_vert[];
extern const char finish_frag[];
}  // namespace engine::glsl
