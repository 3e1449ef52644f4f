// The browser build's GL: WebGL 2 (OpenGL ES 3.0) through emscripten, in place of libepoxy. The
// renderer asks for what it takes from OpenGL 3.3; WebGL 2 has all of it but three things, made up
// for here: BGRA textures (plain RGBA instead), base vertices (the attribute pointers are moved
// instead) and the shading language's version line.
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>

#define SAFEHANDS_GLSL_VERSION "#version 300 es\nprecision highp float;\nprecision highp int;\n"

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

// Draws with every enabled attribute of the bound vertex array read `baseVertex` vertices further on,
// as glDrawElementsBaseVertex does, then puts the pointers back.
inline void glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                     GLint baseVertex) {
    if (baseVertex == 0) {
        glDrawElements(mode, count, type, indices);
        return;
    }
    struct Attribute {
        GLuint index;
        GLint buffer, size, type, stride, normalized, integer;
        void* pointer;
    };
    GLint maxAttributes = 0, arrayBuffer = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttributes);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    Attribute moved[16];
    int n = 0;
    auto point = [](const Attribute& a, intptr_t shift) {
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(a.buffer));
        const void* p = reinterpret_cast<const void*>(reinterpret_cast<intptr_t>(a.pointer) + shift);
        if (a.integer)
            glVertexAttribIPointer(a.index, a.size, static_cast<GLenum>(a.type), a.stride, p);
        else
            glVertexAttribPointer(a.index, a.size, static_cast<GLenum>(a.type), a.normalized ? GL_TRUE : GL_FALSE,
                                  a.stride, p);
    };
    for (GLuint i = 0; i < static_cast<GLuint>(maxAttributes) && n < 16; ++i) {
        GLint enabled = 0;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (!enabled) continue;
        Attribute& a = moved[n++];
        a.index = i;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &a.integer);
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
        GLint stride = a.stride;
        if (stride == 0) {
            const GLint bytes = a.type == GL_FLOAT || a.type == GL_INT || a.type == GL_UNSIGNED_INT ? 4
                                : a.type == GL_SHORT || a.type == GL_UNSIGNED_SHORT || a.type == GL_HALF_FLOAT ? 2
                                                                                                            : 1;
            stride = a.size * bytes;
        }
        point(a, static_cast<intptr_t>(stride) * baseVertex);
    }
    glDrawElements(mode, count, type, indices);
    for (int k = 0; k < n; ++k) point(moved[k], 0);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
}
