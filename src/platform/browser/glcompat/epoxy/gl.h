// The browser build's GL: WebGL 2 (OpenGL ES 3.0) through emscripten, in place of libepoxy. The
// renderer asks for what it takes from OpenGL 3.3; WebGL 2 has all of it but two things, made up
// for here: BGRA textures (plain RGBA instead) and the shading language's version line. (It has no
// base vertex either: the renderer adds it to the indices itself.)
#pragma once
#include <GLES3/gl3.h>

#define SAFEHANDS_GLSL_VERSION "#version 300 es\nprecision highp float;\nprecision highp int;\n"
// Every WebGL call costs the page's thread more than the pixels it spares, which the browser's
// GPU process draws: what changed is redrawn in one pass.
#define SAFEHANDS_ONE_DAMAGE_PASS 1
// The off-screen canvas's checks wait for the GPU process: the first frame (drawn in full anyway)
// goes straight to the window, and the canvas is made on the next one.
#define SAFEHANDS_CANVAS_AFTER_FIRST_FRAME 1

#ifndef GL_BGRA
#define GL_BGRA GL_RGBA
#endif
#ifndef GL_FRAMEBUFFER_FLIP_Y_MESA
#define GL_FRAMEBUFFER_FLIP_Y_MESA 0x8BBB
#endif

inline int epoxy_gl_version() {
    return 33;
}
inline bool epoxy_has_gl_extension(const char*) {
    return false;
}
inline void glFramebufferParameteri(GLenum, GLenum, GLint) {}
