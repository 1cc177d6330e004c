#pragma once
// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, reached directly.
#include <GLES3/gl3.h>

// What the GL backend asks libepoxy about the context: in a browser it is always GLES 3.0.
inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
