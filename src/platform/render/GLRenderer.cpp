#include "platform/render/GLRenderer.h"

#include <epoxy/gl.h>
// The shading language's version line; the browser's GL header names its own.
#ifndef SAFEHANDS_GLSL_VERSION
#define SAFEHANDS_GLSL_VERSION "#version 330 core\n"
#endif
// 1 where a GL call costs this thread more than drawing a few more pixels would: the damaged
// rectangles are then redrawn as one, each draw sent once.
#ifndef SAFEHANDS_ONE_DAMAGE_PASS
#define SAFEHANDS_ONE_DAMAGE_PASS 0
#endif
// 1 where making the off-screen canvas waits for another process: not in the first frame then.
#ifndef SAFEHANDS_CANVAS_AFTER_FIRST_FRAME
#define SAFEHANDS_CANVAS_AFTER_FIRST_FRAME 0
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GUI.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/UIDrawer.h"

namespace sh {
namespace {

// Handles carry the renderer's generation so a mesh or texture that outlives one window is uploaded
// again by the next instead of using a name from a dead context.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kStoreFloats = 12;  // a stored vertex: position, normal, uv, colour
uint32_t g_generation = 0;
GLRenderer* g_live = nullptr;
std::vector<uint32_t> g_deadMeshes, g_deadTextures;

// The slot is stored plus one so that no handle comes out as 0, which stands for "not uploaded",
// even when the generation's low bits are all zero. Generation 1 with slot 0 gives 0x100001.
uint32_t MakeHandle(uint32_t generation, uint32_t slot) {
    return (generation << kSlotBits) | (slot + 1);
}
// A handle has room for only the low 12 bits of the generation, so the renderer's own number is
// cut down the same way before the two are compared.
bool HandleIsLive(uint32_t handle, uint32_t generation) {
    return handle != 0 && (handle >> kSlotBits) == (generation & ((1u << (32 - kSlotBits)) - 1));
}
// Takes off the one MakeHandle added. Handle 0 would wrap round to 0xFFFFFFFF, so callers ask
// HandleIsLive first.
uint32_t SlotOf(uint32_t handle) {
    return (handle & kSlotMask) - 1;
}

// Only queues the slot and makes no GL call. A handle from an earlier generation is ignored,
// because its slot number may belong to a different mesh in the present renderer.
void OnMeshGone(uint32_t handle) {
    if (g_live && HandleIsLive(handle, g_generation)) g_deadMeshes.push_back(SlotOf(handle));
}
void OnTextureGone(uint32_t handle) {
    if (g_live && HandleIsLive(handle, g_generation)) g_deadTextures.push_back(SlotOf(handle));
}

// Lit per vertex: with a software rasteriser the fragments are the cost, and the game's meshes are
// fine enough for it. For the same reason no fragment shader branches on a uniform: the rasteriser
// runs both sides, so each variant (textured or not, each UI mode) is its own program.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uVeil;
out vec2 vUv;
#if FLAT
flat out vec4 vColor;
#else
out vec4 vColor;
#endif
void main() {
    gl_Position = uMvp * vec4(aPos, 1.0);
    vec3 light = vec3(1.0);
    if (uLit == 1) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        light = uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
    }
    vUv = aUv;
    vColor = vec4(aColor.rgb * uColor.rgb * light, aColor.a * uColor.a);
#if FLAT
    vColor.rgb = vColor.rgb * uVeil.a + uVeil.rgb;
#endif
})";

// uVeil folds a see-through layer that covers the whole view (the goal net seen from behind) into
// every colour drawn behind it: rgb * uVeil.a + uVeil.rgb, as blending the layer over it would give.
//
// FLAT (untextured only): every triangle of the mesh has one colour and one normal at its three
// corners, so the colour is the same wherever it is interpolated; not interpolating it, and adding
// the veil at the corners, leaves the rasteriser nothing to do per pixel but store it.
const char* kLitFs = R"(
in vec2 vUv;
#if FLAT
flat in vec4 vColor;
#else
in vec4 vColor;
#endif
uniform sampler2D uTex;
uniform vec4 uVeil;
out vec4 fragColor;
void main() {
#if TEXTURED
    fragColor = texture(uTex, vUv) * vColor;
    fragColor.rgb = fragColor.rgb * uVeil.a + uVeil.rgb;
#elif FLAT
    fragColor = vColor;  // veiled at the corners
#else
    fragColor = vColor;
    fragColor.rgb = fragColor.rgb * uVeil.a + uVeil.rgb;
#endif
})";

// For particles and trails. Their vertices are already in world space when DrawParticles and
// DrawTrail write them, so there is no model matrix, only the camera's.
const char* kDynVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
})";

// The veil goes in before blending and still comes out right: with blend weight a, (src * keep +
// veil) * a + (dst * keep + veil) * (1 - a) equals the plain blend times keep, plus veil. That
// holds because the weights add up to one; for additive blending they don't, which is why VeilFor
// gives that shader a veil with no colour.
const char* kDynFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec4 uVeil;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor * uColor;
    fragColor.rgb = fragColor.rgb * uVeil.a + uVeil.rgb;
})";

// Takes pixels counted from the top left and flips y for clip space: on an 800 by 600 screen (0,
// 0) becomes (-1, 1) and (800, 600) becomes (1, -1). Depth is a constant 0, so the order of the
// draws alone decides what lies on top.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
#if MODE == 2
flat out vec3 vShape;
#endif
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
#if MODE == 2
    vShape = aShape;
#endif
})";

// Modes: 0 a texture, 1 text planes (red letters, green outline or shadow), 2 a rounded rectangle.
// A rounded rectangle's size and corner radius come with its vertices (flat, so exact), so
// rectangles of every size go out in one draw.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
#if MODE == 2
flat in vec3 vShape;
#endif
uniform sampler2D uTex;
uniform vec4 uEffectColor;
out vec4 fragColor;
void main() {
#if MODE == 1
    {
        vec4 t = texture(uTex, vUv);
        float letters = t.r * vColor.a;
        float edge = t.g * uEffectColor.a * (1.0 - letters);
        float a = letters + edge;
        vec3 rgb = a > 0.0 ? (vColor.rgb * letters + uEffectColor.rgb * edge) / a : vec3(0.0);
        fragColor = vec4(rgb, a);
    }
#elif MODE == 2
    {
        vec2 uSize = vShape.xy;
        float uRadius = vShape.z;
        vec2 p = (vUv - 0.5) * uSize;
        vec2 q = abs(p) - (uSize * 0.5 - vec2(uRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
        fragColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
    }
#else
    fragColor = texture(uTex, vUv) * vColor;
#endif
})";

GLuint Compile(GLenum kind, const std::string& defines, const char* source) {
    GLuint s = glCreateShader(kind);
    const std::string header = SAFEHANDS_GLSL_VERSION + defines;
    const char* parts[] = {header.c_str(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
}

std::string ShaderLog(GLuint shader) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    return log;
}

}  // namespace

// Compiled and linked without waiting: asking for the result waits for the driver (in a browser, for
// another process), so it is asked for only when the program is first used.
void GLRenderer::Submit(ProgramBuild& b) {
    if (b.submitted) return;
    b.submitted = true;
    b.vs = Compile(GL_VERTEX_SHADER, b.defines, b.vsSource);
    b.fs = Compile(GL_FRAGMENT_SHADER, b.defines, b.fsSource);
    glAttachShader(b.program, b.vs);
    glAttachShader(b.program, b.fs);
    glLinkProgram(b.program);
}

void GLRenderer::SubmitPrograms() {
    for (ProgramBuild& b : building_) Submit(b);
}

void GLRenderer::FinishProgram(ProgramBuild& b) {
    Submit(b);
    GLint ok = 0;
    glGetProgramiv(b.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint compiled = 0;
        std::string why;
        for (GLuint shader : {b.vs, b.fs}) {
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            if (!compiled) why = "shader did not compile: " + ShaderLog(shader);
        }
        if (why.empty()) {
            char log[1024] = {};
            glGetProgramInfoLog(b.program, sizeof log, nullptr, log);
            why = std::string("shaders did not link: ") + log;
        }
        // Nothing this program draws will show; the rest of the frame still does.
        Debug::LogError("Renderer: " + why);
    }
    glDeleteShader(b.vs);
    glDeleteShader(b.fs);
    b.vs = b.fs = 0;
    glUseProgram(b.program);
    b.locate();
    glUniform1i(glGetUniformLocation(b.program, "uTex"), 0);
}

namespace {

// Gives -1 for a uniform the linked program doesn't use, such as uTex in the untextured variants.
// GL ignores uploads to location -1, so callers needn't check for it.
GLint U(uint32_t program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace

// Taking a new generation makes the handles given out by earlier renderers stale, so their meshes
// and textures are uploaded afresh when next drawn. The dead lists are emptied because their slots
// index another renderer's tables. The shaders and buffers wait for Init.
GLRenderer::GLRenderer() {
    generation_ = ++g_generation;
    g_live = this;
    g_deadMeshes.clear();
    g_deadTextures.clear();
    Mesh::onRelease = &OnMeshGone;
    Texture::onRelease = &OnTextureGone;
    text_ = &TextRasterizer::Shared();
    white_ = Texture::Solid(Color(1.0f));
    // A soft round dot for particles without a texture of their own.
    dot_ = Texture::Generate("particle", 32, 32, [](int x, int y) {
        // Pixel centres are mapped to -1..1 around the middle of the texture: column 0 gives 0.5 /
        // 16 - 1 = -0.96875 and column 31 gives +0.96875. Alpha falls with the distance from the
        // middle and is 0 from distance 1 outwards, so the corners are fully clear; squaring it
        // softens the edge.
        float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f,
              dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
        float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        return Color(1.0f, 1.0f, 1.0f, a * a);
    });
}

GLRenderer::~GLRenderer() {
    // The context may already be gone: names die with it. Only stop listening.
    if (g_live == this) {
        // Done only if no newer renderer has taken over. Otherwise destroying the old one after
        // its successor was built would clear the successor's callbacks.
        g_live = nullptr;
        Mesh::onRelease = nullptr;
        Texture::onRelease = nullptr;
    }
}

bool GLRenderer::Init(std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // Only the UI's programs go to the driver now: they draw the first frame (a logo); the others when
    // SubmitPrograms is called or when first used.
    auto add = [this](const char* vs, const char* fs, std::string defines, std::function<void()> locate) {
        ProgramBuild b;
        b.program = glCreateProgram();
        b.vsSource = vs;
        b.fsSource = fs;
        b.defines = std::move(defines);
        b.locate = std::move(locate);
        building_.push_back(std::move(b));
        return building_.back().program;
    };
    for (int mode = 0; mode < 3; ++mode) {
        UiProgram& p = ui_[mode];
        p.id = add(kUiVs, kUiFs, "#define MODE " + std::to_string(mode) + "\n", [&p] {
            p.screen = U(p.id, "uScreen");
            p.effectColor = U(p.id, "uEffectColor");
        });
        Submit(building_.back());
    }
    dyn_.id = add(kDynVs, kDynFs, "", [this] {
        dyn_.viewProj = U(dyn_.id, "uViewProj");
        dyn_.color = U(dyn_.id, "uColor");
        dyn_.veil = U(dyn_.id, "uVeil");
    });
    for (int t = 0; t < 3; ++t) {
        LitProgram& p = lit_[t];
        p.id = add(kLitVs, kLitFs,
                   std::string("#define TEXTURED ") + (t == 1 ? "1" : "0") + "\n#define FLAT " + (t == 2 ? "1" : "0") +
                       "\n",
                   [&p] {
                       p.mvp = U(p.id, "uMvp");
                       p.normalMatrix = U(p.id, "uNormalMatrix");
                       p.color = U(p.id, "uColor");
                       p.lit = U(p.id, "uLit");
                       p.toLight = U(p.id, "uToLight");
                       p.lightColor = U(p.id, "uLightColor");
                       p.ambient = U(p.id, "uAmbient");
                       p.veil = U(p.id, "uVeil");
                   });
    }
    ForgetState();

    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynIbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    const GLsizei dynStride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, dynStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, dynStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, dynStride, reinterpret_cast<void*>(5 * sizeof(float)));

    glGenVertexArrays(1, &store_.vao);
    glGenBuffers(1, &store_.vbo);
    glGenBuffers(1, &store_.ibo);
    glBindVertexArray(store_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, store_.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, store_.ibo);
    const GLsizei storeStride = kStoreFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, storeStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, storeStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, storeStride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, storeStride, reinterpret_cast<void*>(8 * sizeof(float)));

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, 6 * kUiFloats * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    uiStream_ = StreamBuffer{6 * kUiFloats * sizeof(float), {}};
    const GLsizei uiStride = kUiFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);

    // Fronts wind clockwise on screen: the world is left-handed and the view mirrors z.
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    items_.reserve(256);
    models_.reserve(256);
    dynVerts_.reserve(4096);
    dynIndices_.reserve(2048);
    return true;
}

void GLRenderer::ReleaseDead() {
    for (uint32_t slot : g_deadMeshes) {
        if (slot >= meshes_.size() || !meshes_[slot].used) continue;
        GpuMesh& m = meshes_[slot];
        if (m.vertexCount) GiveBack(store_.freeVertices, Span{m.firstVertex, m.vertexCount});
        if (m.count) GiveBack(store_.freeIndices, Span{m.firstIndex, static_cast<uint32_t>(m.count)});
        m = GpuMesh{};
        freeMeshes_.push_back(slot);
    }
    g_deadMeshes.clear();
    for (uint32_t slot : g_deadTextures) {
        if (slot >= textures_.size() || textures_[slot] == 0) continue;
        // A deleted name is unbound, and a new texture may be given it.
        if (textures_[slot] == boundTexture_) boundTexture_ = 0;
        glDeleteTextures(1, &textures_[slot]);
        textures_[slot] = 0;
        freeTextures_.push_back(slot);
    }
    g_deadTextures.clear();
}

namespace {
// Up to this many vertices a mesh's rectangle comes from the vertices themselves, not its box.
constexpr size_t kExactRectVertices = 4096;

}  // namespace

uint32_t GLRenderer::Take(std::vector<Span>& free, uint32_t n) {
    for (auto it = free.begin(); it != free.end(); ++it) {
        if (it->size < n) continue;
        const uint32_t start = it->start;
        it->start += n;
        it->size -= n;
        if (it->size == 0) free.erase(it);
        return start;
    }
    return UINT32_MAX;
}

void GLRenderer::GiveBack(std::vector<Span>& free, Span s) {
    auto it = std::lower_bound(free.begin(), free.end(), s.start,
                               [](const Span& f, uint32_t start) { return f.start < start; });
    it = free.insert(it, s);
    if (it + 1 != free.end() && it->start + it->size == (it + 1)->start) {
        it->size += (it + 1)->size;
        free.erase(it + 1);
    }
    if (it != free.begin() && (it - 1)->start + (it - 1)->size == it->start) {
        (it - 1)->size += it->size;
        free.erase(it);
    }
}

// A place for `data` in the store: in a gap left by a mesh gone, else at the end of a buffer
// grown (to twice its size at least, filled again from the copy).
GLRenderer::Span GLRenderer::StoreVertices(const std::vector<float>& data) {
    const uint32_t n = static_cast<uint32_t>(data.size() / kStoreFloats);
    uint32_t start = Take(store_.freeVertices, n);
    BindVertexArray(store_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, store_.vbo);
    if (start == UINT32_MAX) {
        const uint32_t had = static_cast<uint32_t>(store_.vertices.size() / kStoreFloats);
        const uint32_t grown = std::max({had * 2, had + n, 16384u});
        GiveBack(store_.freeVertices, Span{had, grown - had});
        store_.vertices.resize(static_cast<size_t>(grown) * kStoreFloats, 0.0f);
        start = Take(store_.freeVertices, n);
        std::copy(data.begin(), data.end(),
                  store_.vertices.begin() + static_cast<long>(start) * kStoreFloats);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(store_.vertices.size() * sizeof(float)),
                     store_.vertices.data(), GL_STATIC_DRAW);
    } else {
        std::copy(data.begin(), data.end(),
                  store_.vertices.begin() + static_cast<long>(start) * kStoreFloats);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(start) * kStoreFloats * sizeof(float),
                        static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
    }
    return Span{start, n};
}

GLRenderer::Span GLRenderer::StoreIndices(std::vector<uint32_t>& indices, uint32_t firstVertex) {
    for (uint32_t& i : indices) i += firstVertex;
    const uint32_t n = static_cast<uint32_t>(indices.size());
    uint32_t start = Take(store_.freeIndices, n);
    BindVertexArray(store_.vao);  // the element buffer is the vertex array's
    if (start == UINT32_MAX) {
        const uint32_t had = static_cast<uint32_t>(store_.indices.size());
        const uint32_t grown = std::max({had * 2, had + n, 32768u});
        GiveBack(store_.freeIndices, Span{had, grown - had});
        store_.indices.resize(grown, 0);
        start = Take(store_.freeIndices, n);
        std::copy(indices.begin(), indices.end(), store_.indices.begin() + start);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(store_.indices.size() * sizeof(uint32_t)), store_.indices.data(),
                     GL_STATIC_DRAW);
    } else {
        std::copy(indices.begin(), indices.end(), store_.indices.begin() + start);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(start) * sizeof(uint32_t),
                        static_cast<GLsizeiptr>(n * sizeof(uint32_t)), indices.data());
    }
    return Span{start, n};
}

const GLRenderer::GpuMesh& GLRenderer::MeshOnGpu(const Mesh& mesh) {
    if (HandleIsLive(mesh.gpuHandle, generation_)) return meshes_[SlotOf(mesh.gpuHandle)];
    uint32_t slot;
    if (!freeMeshes_.empty()) {
        slot = freeMeshes_.back();
        freeMeshes_.pop_back();
    } else {
        slot = static_cast<uint32_t>(meshes_.size());
        meshes_.emplace_back();
    }
    GpuMesh& g = meshes_[slot];
    g.used = true;
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * 12);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0.0f);
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color(1.0f);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Indices that point past the vertices would make the driver read out of bounds.
    std::vector<uint32_t> indices;
    indices.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (mesh.indices[i] < mesh.vertices.size() && mesh.indices[i + 1] < mesh.vertices.size() &&
            mesh.indices[i + 2] < mesh.vertices.size()) {
            indices.insert(indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
        }
    }
    // The box the drawn triangles fill, from the data sent rather than the mesh's own bounds.
    g.lo = g.hi = indices.empty() ? Vector3(0.0f) : mesh.vertices[indices[0]];
    for (uint32_t i : indices) {
        g.lo = glm::min(g.lo, mesh.vertices[i]);
        g.hi = glm::max(g.hi, mesh.vertices[i]);
    }
    g.points.clear();
    if (mesh.vertices.size() <= kExactRectVertices) {
        for (uint32_t i : indices) g.points.push_back(mesh.vertices[i]);
        std::sort(g.points.begin(), g.points.end(), [](const Vector3& a, const Vector3& b) {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
        });
        g.points.erase(std::unique(g.points.begin(), g.points.end()), g.points.end());
    }
    // Flat when no triangle varies its colour or normal across its corners (bit for bit); a
    // list that covers only some corners counts as varying.
    auto same = [](const auto& list, uint32_t a, uint32_t b) {
        if (a >= list.size() || b >= list.size()) return a >= list.size() && b >= list.size();
        return std::memcmp(&list[a], &list[b], sizeof(list[a])) == 0;
    };
    auto sameVertex = [&](uint32_t a, uint32_t b) {
        return same(mesh.normals, a, b) && same(mesh.colors, a, b);
    };
    g.flat = !indices.empty();
    for (size_t i = 0; g.flat && i + 2 < indices.size(); i += 3) {
        g.flat = sameVertex(indices[i], indices[i + 1]) && sameVertex(indices[i], indices[i + 2]);
    }
    g.version = ++uploads_;
    g.count = static_cast<int>(indices.size());
    if (!indices.empty()) {
        const Span v = StoreVertices(data);
        g.firstVertex = v.start;
        g.vertexCount = v.size;
        g.firstIndex = StoreIndices(indices, v.start).start;
    }
    mesh.gpuHandle = MakeHandle(generation_, slot);
    return g;
}

// The same scheme as MeshOnGpu, but the result is the GL name, which commands carry directly.
// Pixels changed after the upload are not noticed while the handle is live.
uint32_t GLRenderer::TextureOnGpu(const Texture& tex) {
    if (HandleIsLive(tex.gpuHandle, generation_)) return textures_[SlotOf(tex.gpuHandle)];
    uint32_t slot;
    if (!freeTextures_.empty()) {
        slot = freeTextures_.back();
        freeTextures_.pop_back();
    } else {
        slot = static_cast<uint32_t>(textures_.size());
        textures_.push_back(0);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    // Bound directly, so the cache is told; otherwise a later BindTexture could skip a bind that
    // is needed.
    boundTexture_ = name;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows arrive top first; OpenGL wants the bottom row first so that v = 0 is the bottom.
    std::vector<uint8_t> flipped(tex.pixels.size());
    // Four bytes a pixel. In a 2 by 2 texture a row is 8 bytes, and row 0 is copied to offset (2 -
    // 1 - 0) * 8 = 8, the last row.
    size_t row = static_cast<size_t>(tex.width) * 4;
    for (int y = 0; y < tex.height; ++y) {
        std::copy_n(&tex.pixels[static_cast<size_t>(y) * row], row,
                    &flipped[static_cast<size_t>(tex.height - 1 - y) * row]);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(tex.width, 1), std::max(tex.height, 1), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, tex.width > 0 && tex.height > 0 ? flipped.data() : white_->pixels.data());
    // The minifying filter has to be set: GL's default expects mipmaps, and without them the
    // texture would be incomplete and sample as black.
    GLint filter = tex.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = tex.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    textures_[slot] = name;
    // Indexed by GL name, since the name is what a command holds. A reused name gets a new version
    // here, so a draw with the new texture doesn't pass for the old one.
    if (name >= textureVersions_.size()) textureVersions_.resize(name + 1, 0);
    textureVersions_[name] = ++uploads_;
    tex.gpuHandle = MakeHandle(generation_, slot);
    return name;
}

void GLRenderer::ForgetState() {
    program_ = 0;
    boundTexture_ = 0;
    vao_ = 0;
    blend_ = -1;
    cull_ = -1;
    frontFaceCw_ = -1;
    depthTest_ = -1;
    depthWrite_ = -1;
    viewportSet_ = PixelRect{-1, -1, -1, -1};
    // Every texture goes through unit 0: made current here, not before each bind.
    glActiveTexture(GL_TEXTURE0);
}

// Gives the multiplier (w) and the added colour (xyz) for a draw at this depth. In front of the
// veil, or without one, it is (0, 0, 0, 1), which leaves colours as they are. Additive draws get
// no added colour, as each of them would otherwise add the layer's colour once more.
Vector4 GLRenderer::VeilFor(const Material& m, float depth) const {
    if (veil_.active && depth >= veil_.depth) {
        // Added light is only dimmed by the layer in front of it; blended colours take it whole.
        return m.shader == ShaderKind::Additive ? Vector4(0.0f, 0.0f, 0.0f, veil_.keep) : veil_.uniform;
    }
    return Vector4(0.0f, 0.0f, 0.0f, 1.0f);
}

namespace {
// Whether `n` floats differ from what was last sent (bit for bit), remembering them if so.
bool Changed(bool known, float* sent, const float* value, size_t n) {
    if (known && std::memcmp(sent, value, n * sizeof(float)) == 0) return false;
    std::memcpy(sent, value, n * sizeof(float));
    return true;
}
}  // namespace

// A flat see-through quad in front of the whole view, with everything drawn behind it: its blend is
// the same over every pixel, so it is folded into the colours instead of drawn over the screen.
bool GLRenderer::CoversView(const MeshRenderer& r, const glm::mat4& viewProj) const {
    const Material& m = r.material();
    const Mesh& mesh = *r.mesh;
    // Only an untextured quad without vertex colours has the same colour at every pixel, which
    // folding it into other draws requires.
    if (m.shader != ShaderKind::Transparent || m.texture || mesh.vertices.size() != 4 ||
        mesh.indices.size() != 6)
        return false;
    const float a = m.drawColor().a;
    // Written as a negated range so that a NaN alpha is turned down as well. Fully clear and fully
    // solid quads are left to be drawn in the normal way.
    if (!(a > 0.0f && a < 1.0f) || !mesh.colors.empty()) return false;
    const glm::mat4 mvp = viewProj * r.transform().localToWorldMatrix();
    Vector2 ndc[4];
    for (int i = 0; i < 4; ++i) {
        const Vector4 c = mvp * Vector4(mesh.vertices[static_cast<size_t>(i)], 1.0f);
        if (c.w <= 1e-4f || c.z < -c.w) return false;  // behind the camera or the near plane
        ndc[i] = Vector2(c) / c.w;
    }
    // Every corner of the screen inside the (convex) quad, whichever way round it winds.
    int sign = 0;
    // The cross product's sign tells which side of an edge a screen corner lies on, and the quad
    // covers the view if it is the same for the four edges and four corners. For a quad from -2 to
    // 2, the edge (-2, -2) to (2, -2) and the corner (-1, -1) give 4 * 1 - 0 = 4, positive. A
    // corner exactly on an edge gives 0 and counts as not covered.
    for (int e = 0; e < 4; ++e) {
        const Vector2 p = ndc[e], q = ndc[(e + 1) % 4];
        for (const Vector2 corner : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
            const float cross = (q.x - p.x) * (corner.y - p.y) - (q.y - p.y) * (corner.x - p.x);
            const int s = cross > 0.0f ? 1 : cross < 0.0f ? -1 : 0;
            if (s == 0 || (sign != 0 && s != sign)) return false;
            sign = s;
        }
    }
    return true;
}

void GLRenderer::UseProgram(uint32_t program) {
    if (program == program_) return;
    for (auto it = building_.begin(); it != building_.end(); ++it) {
        if (it->program != program) continue;
        FinishProgram(*it);
        building_.erase(it);
        break;
    }
    glUseProgram(program);
    program_ = program;
}

void GLRenderer::BindTexture(uint32_t name) {
    if (name == boundTexture_) return;
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
}

void GLRenderer::BindVertexArray(uint32_t vao) {
    if (vao == vao_) return;
    glBindVertexArray(vao);
    vao_ = vao;
}

// 0 is no blending, 1 ordinary alpha, 2 additive. Going between 1 and 2 changes only the function;
// GL_BLEND is enabled when it was off (0) or unknown (-1).
void GLRenderer::SetBlend(int mode) {
    if (mode == blend_) return;
    if (mode == 0) {
        glDisable(GL_BLEND);
    } else {
        if (blend_ <= 0) glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, mode == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    blend_ = mode;
}

namespace {
// glEnable or glDisable, only when `known` (-1: not known yet) says it is not so already.
void SetCapability(GLenum capability, bool on, int& known) {
    if ((on ? 1 : 0) == known) return;
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
    known = on ? 1 : 0;
}
}  // namespace

// Which winding is the front makes no difference while culling is off, so it is left alone then
// and set when culling is next asked for.
void GLRenderer::SetCull(bool cull, bool frontFaceCw) {
    SetCapability(GL_CULL_FACE, cull, cull_);
    if (cull && (frontFaceCw ? 1 : 0) != frontFaceCw_) {
        glFrontFace(frontFaceCw ? GL_CW : GL_CCW);
        frontFaceCw_ = frontFaceCw ? 1 : 0;
    }
}

// The write mask also governs glClear on the depth buffer, which is why Issue calls this before a
// clear.
void GLRenderer::SetDepth(bool test, bool write) {
    SetCapability(GL_DEPTH_TEST, test, depthTest_);
    if ((write ? 1 : 0) != depthWrite_) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        depthWrite_ = write ? 1 : 0;
    }
}

void GLRenderer::SetViewport(const PixelRect& v) {
    if (v == viewportSet_) return;
    glViewport(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0);
    viewportSet_ = v;
}

// Name 0 and names not uploaded here give 0, so untextured draws hash alike.
uint32_t GLRenderer::TextureVersion(uint32_t name) const {
    return name < textureVersions_.size() ? textureVersions_[name] : 0;
}

namespace {

// A pixel coordinate, clamped in floating point first: a point near the camera's plane projects far away.
int PixelAt(float v) {
    // Turning a float outside int's range into an int is undefined in C++. One million is far
    // beyond a screen and still leaves room for the offsets and margins added afterwards.
    return static_cast<int>(std::clamp(v, -1e6f, 1e6f));
}

// The pixels a set of points can reach once projected into `viewport`, with a margin for the
// rasteriser's rounding; the whole viewport when any point lies behind the near plane (clipping
// there can throw the triangle anywhere).
struct ScreenBox {
    // Held by reference, so the matrix must outlive the box; both are locals in DrawMesh, and
    // FlushDynamic passes its caller's matrix.
    const glm::mat4& mvp;
    PixelRect viewport;
    // Start inside out, so the first point sets both ends. If no point comes, lo stays above hi
    // and Result returns an empty rectangle.
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    bool whole = false;

    void Add(const Vector3& p) {
        if (whole) return;
        const Vector4 c = mvp * Vector4(p, 1.0f);
        // Tested as "not greater" so that a NaN takes this branch too, and the draw is redrawn too
        // widely rather than missed.
        if (!(c.w > 1e-6f) || c.z < -c.w) {
            whole = true;
            return;
        }
        const float x = c.x / c.w, y = c.y / c.w;
        lo[0] = std::min(lo[0], x);
        lo[1] = std::min(lo[1], y);
        hi[0] = std::max(hi[0], x);
        hi[1] = std::max(hi[1], y);
    }
    PixelRect Result() const {
        if (whole) return viewport;
        if (lo[0] > hi[0]) return PixelRect{};
        const float w = static_cast<float>(viewport.x1 - viewport.x0),
                    h = static_cast<float>(viewport.y1 - viewport.y0);
        auto at = [](float ndc, float size) { return (ndc + 1.0f) * 0.5f * size; };
        // Maps -1..1 to pixels, rounds outwards and adds two. In a viewport 800 wide starting at
        // 0, -0.5..0.5 gives 200..600 and so 198..602. Too large a rectangle costs some drawing;
        // too small a one would leave old pixels behind.
        PixelRect r{viewport.x0 + PixelAt(std::floor(at(lo[0], w))) - 2,
                    viewport.y0 + PixelAt(std::floor(at(lo[1], h))) - 2,
                    viewport.x0 + PixelAt(std::ceil(at(hi[0], w))) + 2,
                    viewport.y0 + PixelAt(std::ceil(at(hi[1], h))) + 2};
        return r.Intersection(viewport);
    }
};

}  // namespace

// The key covers the command's state and uniforms, the version of the mesh or texture it reads
// (not the GL name, which is reused) and `content`: a hash of its vertices when they are streamed.
void GLRenderer::Record(Cmd& cmd, const DrawHash& content) {
    // `first` and `baseVertex` stay out of the hash: they only say where the vertices lie in this
    // frame's buffers, and shift when an earlier trail grows by a point, though this draw's pixels
    // stay the same. The same goes for the vertex array, whose contents meshVersion identifies.
    // Anything new that does affect the pixels must be added here, or its change won't be redrawn.
    DrawHash h;
    h.Add(cmd.type);
    h.Add(cmd.program);
    h.Add(cmd.blend);
    h.Add(cmd.depthTest);
    h.Add(cmd.depthWrite);
    h.Add(cmd.cull);
    h.Add(cmd.frontCw);
    h.Add(cmd.clearMask);
    h.Add(cmd.count);
    h.Add(TextureVersion(cmd.texture));
    h.Add(cmd.viewport);
    h.Add(cmd.u);
    h.Add(content.value());
    h.Add(cmd.meshVersion);
    // FlushUI has already entered each quad of a UI batch by itself; entering the batch too would
    // redraw all of it when one quad changes.
    if (cmd.type != Cmd::Ui) damage_.current().push_back({h.value(), cmd.rect});
    if (cmd.type != Cmd::Clear) ++drawCalls_;
    cmds_.push_back(cmd);
}

// A clear is a command like the others, with its colour in u[0..3]. A new background colour
// therefore changes its key and damages the whole rectangle, and a replay clears just the part
// inside the pass.
void GLRenderer::RecordClear(const PixelRect& rect, const Color& color, uint32_t mask) {
    Cmd c;
    c.type = Cmd::Clear;
    c.clearMask = mask;
    c.viewport = c.rect = rect.Intersection(PixelRect{0, 0, screenW_, screenH_});
    c.u[0] = color.r;
    c.u[1] = color.g;
    c.u[2] = color.b;
    c.u[3] = color.a;
    Record(c, DrawHash());
}

// Starts the frame, so it must come before DrawUI and DrawGUI, which append to the lists emptied
// here. Dead GL objects are deleted at this point because the commands that may still name them
// are dropped right after.
void GLRenderer::DrawWorld(int width, int height) {
    drawCalls_ = 0;
    screenW_ = width;
    screenH_ = height;
    ReleaseDead();
    cmds_.clear();
    dynVerts_.clear();
    dynIndices_.clear();
    uiVerts_.clear();
    damage_.current().clear();
    Camera::allCameras(cameras_);
    // With no camera to clear the screen, record a black clear of our own, so the last picture
    // doesn't stay up under the UI.
    if (cameras_.empty()) {
        RecordClear(PixelRect{0, 0, width, height}, Color(0, 0, 0, 1),
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* cam : cameras_) DrawCamera(*cam, width, height);
}

void GLRenderer::DrawCamera(const Camera& cam, int width, int height) {
    (void)width;
    (void)height;
    Rect px = cam.pixelRect();
    GLint x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
    GLsizei w = static_cast<GLsizei>(std::lround(px.width)), h = static_cast<GLsizei>(std::lround(px.height));
    if (w <= 0 || h <= 0) return;
    viewport_ = PixelRect{x, y, x + w, y + h};

    const Vector3 camPos = cam.transform().position();
    const Vector3 camFwd = cam.transform().forward();
    const glm::mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    // The view's six planes (Gribb and Hartmann), to leave out meshes that are wholly outside.
    const glm::mat4 t = glm::transpose(viewProj);
    const Vector4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    auto outside = [&](const Vector3& centre, float radius) {
        for (const Vector4& pl : planes) {
            if (glm::dot(Vector3(pl), centre) + pl.w < -radius * glm::length(Vector3(pl))) return true;
        }
        return false;
    };
    items_.clear();
    models_.clear();
    for (const Renderer* r : Renderer::all()) {
        if (!r->isVisible() || !cam.SeesLayer(r->gameObject().layer)) continue;
        if (auto* mr = dynamic_cast<const MeshRenderer*>(r)) {
            if (!mr->mesh || mr->mesh->indices.empty()) continue;
            const glm::mat4 model = mr->transform().localToWorldMatrix();
            const Vector3 centre = Vector3(model * Vector4(mr->mesh->bounds.center(), 1.0f));
            const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                          glm::length(Vector3(model[2]))});
            if (outside(centre, 0.5f * glm::length(mr->mesh->bounds.size()) * scale)) continue;
            items_.push_back({r, 0, glm::dot(centre - camPos, camFwd), r->material().isTransparent(),
                              static_cast<uint32_t>(models_.size())});
            models_.push_back(model);
        } else if (auto* pr = dynamic_cast<const ParticleSystemRenderer*>(r)) {
            const ParticleSystem* ps = pr->system();
            if (!ps || ps->particleCount() == 0) continue;
            items_.push_back({r, 1, glm::dot(r->transform().position() - camPos, camFwd), true, 0});
        } else if (auto* tr = dynamic_cast<const TrailRenderer*>(r)) {
            if (tr->positionCount() == 0) continue;
            items_.push_back(
                {r, 2, glm::dot(tr->GetPosition(tr->positionCount() - 1) - camPos, camFwd), true, 0});
        }
    }
    // The nearest layer over the whole view becomes a veil on everything behind it, the sky included.
    veil_ = Veil{};
    size_t veilItem = items_.size();
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.kind != 0 || !it.transparent || (veil_.active && it.depth >= veil_.depth)) continue;
        const auto& mr = static_cast<const MeshRenderer&>(*it.renderer);
        if (!CoversView(mr, viewProj)) continue;
        const Color c = mr.material().drawColor();
        veil_.active = true;
        veil_.depth = it.depth;
        veil_.keep = 1.0f - c.a;
        veil_.uniform = Vector4(c.r * c.a, c.g * c.a, c.b * c.a, 1.0f - c.a);
        veilItem = i;
    }
    if (veilItem < items_.size()) items_.erase(items_.begin() + static_cast<long>(veilItem));
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        Color c = cam.backgroundColor;
        if (veil_.active) {
            for (int k = 0; k < 3; ++k) (&c.r)[k] = (&c.r)[k] * veil_.uniform.w + veil_.uniform[k];
        }
        RecordClear(viewport_, Color(c.r, c.g, c.b, 1.0f), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        RecordClear(viewport_, Color(0.0f), GL_DEPTH_BUFFER_BIT);
    }

    // Opaque near to far (cheaper on a software rasteriser), then the blended ones far to near.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        }
        return a.transparent ? a.depth > b.depth : a.depth < b.depth;
    });

    // One light for the whole view; without a light object, a soft light from above and behind.
    Vector3 toLight = glm::normalize(Vector3(0.3f, 1.0f, -0.6f));
    Vector3 lightColor(0.8f);
    if (const Light* l = Light::main()) {
        toLight = -l->transform().forward();
        lightColor = Vector3(l->color) * l->intensity;
    }
    Vector3 ambient(RenderSettings::ambientLight);
    for (int k = 0; k < 3; ++k) {
        light_[k] = toLight[k];
        light_[3 + k] = lightColor[k];
        light_[6 + k] = ambient[k];
    }

    for (const Item& item : items_) {
        switch (item.kind) {
            case 0:
                DrawMesh(static_cast<const MeshRenderer&>(*item.renderer), models_[item.model], viewProj,
                         item.transparent, item.depth);
                break;
            case 1:
                DrawParticles(static_cast<const ParticleSystemRenderer&>(*item.renderer), cam, viewProj,
                              item.depth);
                break;
            default:
                DrawTrail(static_cast<const TrailRenderer&>(*item.renderer), cam, viewProj, item.depth);
                break;
        }
    }
}

void GLRenderer::DrawMesh(const MeshRenderer& r, const glm::mat4& model, const glm::mat4& viewProj,
                          bool transparent, float depth) {
    const Material& m = r.material();
    const GpuMesh& g = MeshOnGpu(*r.mesh);
    if (g.count == 0) return;
    Cmd c;
    c.type = Cmd::Lit;
    // Textured, the exact colour times the texel can round the other way from the interpolated
    // one now and then: those keep interpolating.
    c.program = static_cast<uint8_t>(m.texture ? 1 : g.flat ? 2 : 0);
    c.blend = transparent ? (m.shader == ShaderKind::Additive ? 2 : 1) : 0;
    c.depthTest = true;
    c.depthWrite = !transparent;
    const glm::mat4 mvp = viewProj * model;
    // A mirrored object (negative scale) turns its triangles round.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    c.cull = !m.doubleSided;
    c.frontCw = c.cull ? !mirrored : true;
    c.vao = store_.vao;
    c.first = g.firstIndex;
    c.count = g.count;
    c.meshVersion = g.version;
    c.viewport = viewport_;
    std::copy_n(&mvp[0][0], 16, c.u);
    const bool lit = m.shader == ShaderKind::Lit;
    if (lit) {
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        std::copy_n(&normalMatrix[0][0], 9, c.u + 16);
        std::copy_n(light_, 9, c.u + 33);
    }
    const Color col = m.drawColor();
    std::copy_n(&col.r, 4, c.u + 25);
    const Vector4 veil = VeilFor(m, depth);
    std::copy_n(&veil.x, 4, c.u + 29);
    c.u[42] = lit ? 1.0f : 0.0f;
    if (m.texture) c.texture = TextureOnGpu(*m.texture);
    // A small mesh's own corners: its box's corners reach well past a deep, sparse mesh (a stand's
    // crowd scattered over every tier), and what a moving mesh covers is redrawn every frame.
    if (!g.boxKnown || !(g.boxViewport == viewport_) || std::memcmp(g.boxMvp, c.u, sizeof g.boxMvp) != 0) {
        ScreenBox box{mvp, viewport_};
        if (!g.points.empty()) {
            for (const Vector3& v : g.points) box.Add(v);
        } else {
            for (int k = 0; k < 8; ++k) {
                box.Add(Vector3(k & 1 ? g.hi.x : g.lo.x, k & 2 ? g.hi.y : g.lo.y, k & 4 ? g.hi.z : g.lo.z));
            }
        }
        g.box = box.Result();
        g.boxViewport = viewport_;
        std::memcpy(g.boxMvp, c.u, sizeof g.boxMvp);
        g.boxKnown = true;
    }
    c.rect = g.box;
    Record(c, DrawHash());
}

void GLRenderer::FlushDynamic(const glm::mat4& viewProj, const Texture* texture, const Material& material,
                              float depth, size_t firstVertexFloat, size_t firstIndex) {
    if (dynIndices_.size() == firstIndex) return;
    Cmd c;
    c.type = Cmd::Dyn;
    c.blend = material.shader == ShaderKind::Additive ? 2 : 1;
    c.depthTest = true;
    c.depthWrite = false;
    c.cull = false;
    c.texture = TextureOnGpu(*texture);
    c.first = static_cast<uint32_t>(firstIndex);
    c.count = static_cast<int>(dynIndices_.size() - firstIndex);
    c.viewport = viewport_;
    std::copy_n(&viewProj[0][0], 16, c.u);
    const Color col = material.drawColor();
    std::copy_n(&col.r, 4, c.u + 25);
    const Vector4 veil = VeilFor(material, depth);
    std::copy_n(&veil.x, 4, c.u + 29);
    DrawHash content;
    content.Add(dynVerts_.data() + firstVertexFloat, (dynVerts_.size() - firstVertexFloat) * sizeof(float));
    content.Add(dynIndices_.data() + firstIndex, (dynIndices_.size() - firstIndex) * sizeof(uint32_t));
    // Hashed as counted from the draw's own first vertex (the same wherever the draw falls in the
    // frame), sent counted from the buffer's start: WebGL 2 has no base vertex.
    const uint32_t baseVertex = static_cast<uint32_t>(firstVertexFloat / 9);
    for (size_t i = firstIndex; i < dynIndices_.size(); ++i) dynIndices_[i] += baseVertex;
    ScreenBox box{viewProj, viewport_};
    for (size_t i = firstVertexFloat; i + 2 < dynVerts_.size(); i += 9) {
        box.Add(Vector3(dynVerts_[i], dynVerts_[i + 1], dynVerts_[i + 2]));
    }
    c.rect = box.Result();
    Record(c, content);
}

// Builds a square for each particle from the camera's right and up axes, so it faces the camera
// whichever way the system is turned. The same system therefore gives different vertices for each
// camera.
void GLRenderer::DrawParticles(const ParticleSystemRenderer& r, const Camera& cam, const glm::mat4& viewProj,
                               float depth) {
    const ParticleSystem* ps = r.system();
    const size_t firstVertexFloat = dynVerts_.size(), firstIndex = dynIndices_.size();
    const Vector3 right = cam.transform().right(), up = cam.transform().up();
    const bool local = ps->simulationSpace == SimulationSpace::Local;
    const glm::mat4 toWorld = r.transform().localToWorldMatrix();
    uint32_t base = 0;
    for (const Particle& p : ps->particles()) {
        Vector3 centre = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
        float half = p.size * 0.5f;
        float angle = p.rotation * Mathf::Deg2Rad;
        // The two axes are turned together by the particle's rotation and stay at right angles;
        // each is half the particle's size long, as the corners lie one step either way from the
        // centre.
        Vector3 ax = (right * std::cos(angle) + up * std::sin(angle)) * half;
        Vector3 ay = (up * std::cos(angle) - right * std::sin(angle)) * half;
        const Vector3 corners[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            dynVerts_.insert(dynVerts_.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y,
                                               p.color.r, p.color.g, p.color.b, p.color.a});
        }
        // Two triangles for four corners. The second particle, base 4, gives 4, 5, 6 and 4, 6, 7.
        dynIndices_.insert(dynIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        base += 4;
    }
    const Material& m = r.material();
    FlushDynamic(viewProj, m.texture ? m.texture.get() : dot_.get(), m, depth, firstVertexFloat, firstIndex);
}

// Builds a ribbon of two vertices per point, spread sideways so that it faces the camera. It reads
// points.back(), so there must be at least one point; DrawCamera leaves out trails whose
// positionCount is 0.
void GLRenderer::DrawTrail(const TrailRenderer& r, const Camera& cam, const glm::mat4& viewProj,
                           float depth) {
    const size_t firstVertexFloat = dynVerts_.size(), firstIndex = dynIndices_.size();
    const auto& points = r.points();
    const Vector3 head = r.transform().position();
    // While emitting, the object's present position is joined on as one more point, so the ribbon
    // reaches the object between stored points. If the two all but coincide it is left out, as the
    // last segment would have no direction.
    const bool addHead = r.emitting && glm::distance(points.back().position, head) > 1e-4f;
    const size_t n = points.size() + (addHead ? 1 : 0);
    // A ribbon needs two points, and the division by n - 1 below relies on that. Nothing has been
    // appended yet, so leaving here is fine.
    if (n < 2) return;
    auto at = [&](size_t i) { return i < points.size() ? points[i].position : head; };
    const Vector3 camPos = cam.transform().position();
    for (size_t i = 0; i < n; ++i) {
        Vector3 p = at(i);
        // From the previous point to the next, which rounds the bends; the first and last points
        // have one neighbour and use themselves for the other.
        Vector3 tangent = at(std::min(i + 1, n - 1)) - at(i > 0 ? i - 1 : 0);
        Vector3 side = glm::cross(tangent, camPos - p);
        float len = glm::length(side);
        // The cross product vanishes when the trail runs straight at the camera or the points
        // coincide; up is used then instead of dividing by zero.
        side = len > 1e-6f ? side / len : Vector3(0, 1, 0);
        // The added head point has no age of its own and counts as brand new.
        float fraction = i < points.size() ? r.AgeFraction(static_cast<int>(i)) : 0.0f;
        side *= r.WidthAt(fraction) * 0.5f;
        Color c = r.colorGradient.Evaluate(fraction);
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        for (float s : {-1.0f, 1.0f}) {
            Vector3 v = p + side * s;
            dynVerts_.insert(dynVerts_.end(), {v.x, v.y, v.z, u, s < 0 ? 0.0f : 1.0f, c.r, c.g, c.b, c.a});
        }
        if (i + 1 < n) {
            uint32_t b = static_cast<uint32_t>(i * 2);
            // Point i owns vertices 2i and 2i + 1. For i = 1 the triangles are 2, 3, 5 and 2, 5,
            // 4, joining it to point 2.
            dynIndices_.insert(dynIndices_.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    const Material& m = r.material();
    FlushDynamic(viewProj, m.texture ? m.texture.get() : white_.get(), m, depth, firstVertexFloat,
                 firstIndex);
}

// Opens a run of 2D drawing. The vertices already in the list stay, as DrawUI's commands still
// point at them when DrawGUI begins; the new batch starts behind them, and mode -1 means none is
// open yet.
void GLRenderer::Begin2D(int width, int height) {
    screenW_ = width;
    screenH_ = height;
    batchMode_ = -1;
    batchStart_ = uiVerts_.size();
}

// The last batch has no following one to push it out, so it must be flushed here or its quads
// would not be recorded.
void GLRenderer::End2D() {
    FlushUI();
}

// Quads in a row that share a mode, a texture and the mode's uniforms go out in one draw.
void GLRenderer::BatchUI(int mode, uint32_t texture, const Color& effectColor, const Vector2& size,
                         float radius) {
    // Must be called before Quad2D, which copies shape_ into the vertices. The shape is set even
    // when the batch goes on, since it travels with each quad and doesn't break the batch.
    shape_[0] = size.x;
    shape_[1] = size.y;
    shape_[2] = radius;
    // Only the text program reads the effect colour, so in the other modes a different one doesn't
    // start a new batch.
    const bool sameUniforms = mode != 1 || effectColor == batchEffect_;
    if (mode == batchMode_ && texture == batchTexture_ && sameUniforms) return;
    FlushUI();
    batchMode_ = mode;
    batchTexture_ = texture;
    batchEffect_ = effectColor;
}

// Each quad of a batch is an element of the frame of its own, so a label that changes leaves the
// rest of its batch alone; the batch still goes out as one draw.
void GLRenderer::FlushUI() {
    const size_t start = batchStart_;
    // Moved on before anything else, so the next batch starts where this one ends, whichever way
    // the function returns.
    batchStart_ = uiVerts_.size();
    if (uiVerts_.size() == start || batchMode_ < 0) {
        // Vertices added with no batch open have no mode to be drawn with and are taken out again.
        uiVerts_.resize(start);
        return;
    }
    Cmd c;
    c.type = Cmd::Ui;
    c.program = static_cast<uint8_t>(batchMode_);
    c.blend = 1;
    c.texture = batchTexture_;
    c.first = static_cast<uint32_t>(start / kUiFloats);
    c.count = static_cast<int>((uiVerts_.size() - start) / kUiFloats);
    c.viewport = PixelRect{0, 0, screenW_, screenH_};
    c.u[0] = static_cast<float>(screenW_);
    c.u[1] = static_cast<float>(screenH_);
    if (batchMode_ == 1) std::copy_n(&batchEffect_.r, 4, c.u + 2);
    // What the quads have in common is hashed once, and each quad then adds its own six vertices
    // to that. The quad's place in the buffer stays out, so a longer label before it doesn't make
    // it look changed.
    DrawHash state;
    state.Add(c.program);
    state.Add(TextureVersion(c.texture));
    state.Add(c.viewport);
    state.Add(c.u);
    const uint64_t stateKey = state.value();
    // Needed to turn y over. On a screen 600 high, a quad from y = 10 to 30 covers rows 570 to
    // 590, which the margin widens to 568 to 592.
    const float H = static_cast<float>(screenH_);
    constexpr size_t kQuadFloats = 6 * kUiFloats;
    for (size_t q = start; q < uiVerts_.size(); q += kQuadFloats) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (size_t v = q; v < q + kQuadFloats; v += kUiFloats) {
            lo[0] = std::min(lo[0], uiVerts_[v]);
            hi[0] = std::max(hi[0], uiVerts_[v]);
            lo[1] = std::min(lo[1], uiVerts_[v + 1]);
            hi[1] = std::max(hi[1], uiVerts_[v + 1]);
        }
        // From pixels down from the top to the framebuffer's rows up from the bottom.
        const PixelRect r = PixelRect{PixelAt(std::floor(lo[0])) - 2, PixelAt(std::floor(H - hi[1])) - 2,
                                      PixelAt(std::ceil(hi[0])) + 2, PixelAt(std::ceil(H - lo[1])) + 2}
                                .Intersection(c.viewport);
        DrawHash h;
        h.Add(stateKey);
        h.Add(uiVerts_.data() + q, kQuadFloats * sizeof(float));
        damage_.current().push_back({h.value(), r});
        // Grows to take in the batch's quads, so Replay can skip the whole batch when none of them
        // reaches the pass. Union passes over empty rectangles, so a quad off the screen doesn't
        // stretch it.
        c.rect = c.rect.Union(r);
    }
    Record(c, DrawHash());
}

// Writes six separate vertices, two triangles, because UI batches are drawn without indices.
// FlushUI cuts the list into sixes, so whatever is added to a batch must come as whole quads.
void GLRenderer::Quad2D(const Rect& r, const Rect& uv, const Color& c) {
    // Top-left origin; the top edge takes the top of the texture (v at its largest).
    const float x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
    const float u0 = uv.x, u1 = uv.xMax(), vTop = uv.yMax(), vBottom = uv.y;
    const float sx = shape_[0], sy = shape_[1], sr = shape_[2];
    uiVerts_.insert(uiVerts_.end(), {
                                        x0, y0, u0, vTop,    c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        x1, y0, u1, vTop,    c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        x1, y1, u1, vBottom, c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        x0, y0, u0, vTop,    c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        x1, y1, u1, vBottom, c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        x0, y1, u0, vBottom, c.r, c.g, c.b, c.a, sx, sy, sr,
                                    });
}

// For quads that may be turned or skewed. The corners go round from the texture's top left to top
// right, bottom right and bottom left.
void GLRenderer::Quad2D(const Vector2 q[4], const Color& c) {
    const float sx = shape_[0], sy = shape_[1], sr = shape_[2];
    uiVerts_.insert(uiVerts_.end(), {
                                        q[0].x, q[0].y, 0, 1, c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        q[1].x, q[1].y, 1, 1, c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        q[2].x, q[2].y, 1, 0, c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        q[0].x, q[0].y, 0, 1, c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        q[2].x, q[2].y, 1, 0, c.r, c.g, c.b, c.a, sx, sy, sr,  //
                                        q[3].x, q[3].y, 0, 0, c.r, c.g, c.b, c.a, sx, sy, sr,
                                    });
}
// Menus that have flown off the screen, or faded out, leave no pixel: they cost a draw for nothing.
bool GLRenderer::Unseen(const Vector2 corners[4], const Color& color) const {
    // Turns down a NaN alpha as well as zero and below.
    if (!(color.a > 0.0f)) return true;
    Vector2 lo = corners[0], hi = corners[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, corners[i]);
        hi = glm::max(hi, corners[i]);
    }
    // Tests the box around the corners, so a turned quad that just misses the screen may still be
    // drawn, but a visible one is not dropped.
    return hi.x <= 0.0f || hi.y <= 0.0f || lo.x >= static_cast<float>(screenW_) ||
           lo.y >= static_cast<float>(screenH_);
}

// Corners come in the order Quad2D expects. The sides are measured between corners, so a rotated
// quad keeps its true width and height for the rounding.
void GLRenderer::DrawQuad(const Vector2 corners[4], const Texture* texture, const Color& color,
                          float cornerRadius) {
    if (Unseen(corners, color)) return;
    Vector2 size(glm::distance(corners[0], corners[1]), glm::distance(corners[0], corners[3]));
    // The rounded-rectangle program doesn't sample a texture, so a textured quad keeps its square
    // corners.
    bool rounded = cornerRadius > 0.0f && !texture;
    // Quads without a texture use the white one, so they share a batch with one another. The
    // radius stops at half the shorter side: 30 on a 100 by 20 quad becomes 10, giving round ends.
    BatchUI(rounded ? 2 : 0, TextureOnGpu(texture ? *texture : *white_), Color(0.0f), size,
            rounded ? std::min(cornerRadius, std::min(size.x, size.y) * 0.5f) : 0.0f);
    Quad2D(corners, color);
}

void GLRenderer::DrawTextQuad(const Vector2 corners[4], const Texture& texture, const Color& color,
                              const Color& effectColor) {
    // The outline or shadow can still show when the letters are fully clear, so the stronger of
    // the two alphas decides.
    if (Unseen(corners, Color(0.0f, 0.0f, 0.0f, std::max(color.a, effectColor.a)))) return;
    BatchUI(1, TextureOnGpu(texture), effectColor, Vector2(0.0f), 0.0f);
    Quad2D(corners, color);
}

void GLRenderer::DrawRect(const Rect& r, const Color& color, float cornerRadius) {
    const bool rounded = cornerRadius > 0.0f;
    BatchUI(rounded ? 2 : 0, TextureOnGpu(*white_), Color(0.0f), Vector2(r.width, r.height),
            rounded ? std::min(cornerRadius, std::min(r.width, r.height) * 0.5f) : 0.0f);
    Quad2D(r, Rect(0, 0, 1, 1), color);
}

void GLRenderer::DrawTexture(const Rect& r, const Texture& texture, const Color& color, const Rect& uv) {
    BatchUI(0, TextureOnGpu(texture), Color(0.0f), Vector2(0.0f), 0.0f);
    Quad2D(r, uv, color);
}

void GLRenderer::DrawText(const Rect& r, const Texture& texture, const Color& color,
                          const Color& effectColor) {
    BatchUI(1, TextureOnGpu(texture), effectColor, Vector2(0.0f), 0.0f);
    Quad2D(r, Rect(0, 0, 1, 1), color);
}

void GLRenderer::DrawLabel(const Rect& box, std::string_view text, int pixelSize, TextEffect effect,
                           const Color& color, const Color& effectColor, float alignX, float alignY) {
    const TextRasterizer::Result& img = text_->Render(text, pixelSize, effect);
    if (!img.texture) return;
    float w = static_cast<float>(img.width), h = static_cast<float>(img.height),
          pad = static_cast<float>(img.pad);
    // Align the letters, not their padding; whole pixels keep the glyphs sharp.
    float x = std::round(box.x + (box.width - (w - 2 * pad)) * alignX - pad);
    float y = std::round(box.y + (box.height - (h - 2 * pad)) * alignY - pad);
    DrawText(Rect(x, y, w, h), *img.texture, color, effectColor);
}

void GLRenderer::DrawUI(int width, int height) {
    Begin2D(width, height);
    UIDrawer::Draw(*this, width, height);
    End2D();
}

// Comes after DrawUI, so labels and then the overlay lie on top of it. It also ends the text
// rasteriser's frame, so it belongs once in each frame, behind the last text drawn.
void GLRenderer::DrawGUI(int width, int height) {
    Begin2D(width, height);
    for (const GUI::LabelCall& l : GUI::labels()) {
        // The shadow's alpha follows the label's, so the two fade out together.
        DrawLabel(l.rect, l.text, l.fontSize, TextEffect::Shadow, l.color, Color(0, 0, 0, 0.8f * l.color.a),
                  0.0f, 0.0f);
    }
    if (overlay) overlay(*this, width, height);
    End2D();
    text_->EndFrame();
}

// Makes sure there is a canvas of this size and returns false if there can't be one, in which case
// Present draws the whole frame straight to the window. A failure is remembered, so it isn't
// tried, or logged, again every frame.
bool GLRenderer::EnsureCanvas(int width, int height) {
    if (canvasFailed_ || width <= 0 || height <= 0) return false;
    if (canvasFbo_ && canvasW_ == width && canvasH_ == height) return true;
    DropCanvas();
    // Errors left over from earlier calls are cleared first, or the check further down would blame
    // the canvas for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenFramebuffers(1, &canvasFbo_);
    // A texture in the window's own byte order, kept upside down as Mesa keeps a window (where the
    // driver can): then the copy to the back buffer is a plain memory copy, not a drawn quad.
    glGenTextures(1, &canvasTex_);
    glBindTexture(GL_TEXTURE_2D, canvasTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture_ = 0;
    glGenRenderbuffers(1, &canvasDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, canvasDepth_);
    // Depth alone: with no stencil bits to keep, the rasteriser writes depth without merging.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvasTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, canvasDepth_);
    // glFramebufferParameteri belongs to GL 4.3 or this extension; the flip extension alone
    // doesn't promise that the function is there to be called.
    const bool canSetParameter =
        epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_framebuffer_no_attachments");
    if (canSetParameter && epoxy_has_gl_extension("GL_MESA_framebuffer_flip_y")) {
        glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        Debug::Log("Renderer: no off-screen canvas (framebuffer status " + std::to_string(status) +
                   "); every frame is drawn in full");
        DropCanvas();
        canvasFailed_ = true;
        return false;
    }
    canvasW_ = width;
    canvasH_ = height;
    // The new canvas holds none of the last frame, so Present must draw everything once before it
    // can go by damage alone.
    canvasValid_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
    // glClear obeys both the scissor and the depth mask, so either could leave part of the new
    // canvas uncleared. The mask is set directly and depthWrite_ brought into line.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    depthWrite_ = 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Sets the names back to 0, so calling it again does nothing, and Present and RedrawLastFrame read
// a zero canvasFbo_ as "draw to the window".
void GLRenderer::DropCanvas() {
    if (canvasFbo_) glDeleteFramebuffers(1, &canvasFbo_);
    if (canvasDepth_) glDeleteRenderbuffers(1, &canvasDepth_);
    if (canvasTex_) glDeleteTextures(1, &canvasTex_);
    canvasFbo_ = canvasDepth_ = canvasTex_ = 0;
    canvasW_ = canvasH_ = 0;
    canvasValid_ = false;
}

void GLRenderer::CopyCanvasToWindow() {
    // The canvas is bound for both reading and drawing: the window is made the target, and the
    // canvas stays the one read from until the next frame binds it again (a read of the window's
    // pixels binds the window first).
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, canvasW_, canvasH_, 0, 0, canvasW_, canvasH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GLRenderer::Stream(uint32_t target, StreamBuffer& b, const void* data, size_t bytes) {
    const auto* from = static_cast<const unsigned char*>(data);
    // Only the span that differs from what the buffer holds goes up: from the first block that
    // differs to the last (or to the end when the size changed).
    constexpr size_t kBlock = 512;
    size_t lo = 0, hi = bytes;
    if (bytes > b.capacity) {
        b.capacity = std::max(bytes, 2 * b.capacity);
        glBufferData(target, static_cast<GLsizeiptr>(b.capacity), nullptr, GL_DYNAMIC_DRAW);
    } else {
        const size_t common = std::min(bytes, b.sent.size());
        while (lo < common && std::memcmp(from + lo, b.sent.data() + lo, std::min(kBlock, common - lo)) == 0) {
            lo += kBlock;
        }
        lo = std::min(lo, common);
        if (bytes == b.sent.size()) {
            if (lo == bytes) return;  // all the same
            while (hi > lo) {
                const size_t start = hi > lo + kBlock ? hi - kBlock : lo;
                if (std::memcmp(from + start, b.sent.data() + start, hi - start) != 0) break;
                hi = start;
            }
        }
    }
    b.sent.resize(bytes);
    if (hi > lo) {
        glBufferSubData(target, static_cast<GLintptr>(lo), static_cast<GLsizeiptr>(hi - lo), from + lo);
        std::memcpy(b.sent.data() + lo, from + lo, hi - lo);
    }
}

// The frame's streamed vertices go up once, each draw reading its own range.
void GLRenderer::UploadFrame() {
    if (!dynIndices_.empty()) {
        BindVertexArray(dynVao_);  // its element buffer is dynIbo_
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        Stream(GL_ARRAY_BUFFER, dynVertexStream_, dynVerts_.data(), dynVerts_.size() * sizeof(float));
        Stream(GL_ELEMENT_ARRAY_BUFFER, dynIndexStream_, dynIndices_.data(), dynIndices_.size() * sizeof(uint32_t));
    }
    if (!uiVerts_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        Stream(GL_ARRAY_BUFFER, uiStream_, uiVerts_.data(), uiVerts_.size() * sizeof(float));
    }
}

void GLRenderer::Issue(const Cmd& c, const PixelRect& pass) {
    switch (c.type) {
        case Cmd::Clear: {
            const PixelRect s = pass.Intersection(c.rect);
            glScissor(s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
            SetDepth(depthTest_ == 1, true);
            glClearColor(c.u[0], c.u[1], c.u[2], c.u[3]);
            glClear(c.clearMask);
            glScissor(pass.x0, pass.y0, pass.x1 - pass.x0, pass.y1 - pass.y0);
            return;
        }
        case Cmd::Lit: {
            LitProgram& p = lit_[c.program];
            UseProgram(p.id);
            const bool lit = c.u[42] != 0.0f;
            // Unlit draws carry no light and no normal matrix, and their shader reads neither.
            if (lit && Changed(p.lightKnown, p.lightSent, c.u + 33, 9)) {
                glUniform3fv(p.toLight, 1, c.u + 33);
                glUniform3fv(p.lightColor, 1, c.u + 36);
                glUniform3fv(p.ambient, 1, c.u + 39);
                p.lightKnown = true;
            }
            if (Changed(p.known, p.veilSent, c.u + 29, 4)) glUniform4fv(p.veil, 1, c.u + 29);
            if (Changed(p.known, p.mvpSent, c.u, 16)) glUniformMatrix4fv(p.mvp, 1, GL_FALSE, c.u);
            if (lit && Changed(p.normalKnown, p.normalSent, c.u + 16, 9)) {
                glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, c.u + 16);
                p.normalKnown = true;
            }
            if (Changed(p.known, p.colorSent, c.u + 25, 4)) glUniform4fv(p.color, 1, c.u + 25);
            if (!p.known || lit != p.litSent) {
                glUniform1i(p.lit, lit ? 1 : 0);
                p.litSent = lit;
            }
            p.known = true;
            if (c.program == 1) BindTexture(c.texture);
            BindVertexArray(c.vao);
            break;
        }
        case Cmd::Dyn:
            UseProgram(dyn_.id);
            if (Changed(dyn_.known, dyn_.veilSent, c.u + 29, 4)) glUniform4fv(dyn_.veil, 1, c.u + 29);
            if (Changed(dyn_.known, dyn_.viewProjSent, c.u, 16)) {
                glUniformMatrix4fv(dyn_.viewProj, 1, GL_FALSE, c.u);
            }
            if (Changed(dyn_.known, dyn_.colorSent, c.u + 25, 4)) glUniform4fv(dyn_.color, 1, c.u + 25);
            dyn_.known = true;
            BindTexture(c.texture);
            BindVertexArray(dynVao_);
            break;
        case Cmd::Ui: {
            UiProgram& p = ui_[c.program];
            UseProgram(p.id);
            // The last values sent stay with the program; send only what changed.
            const Vector2 screen(c.u[0], c.u[1]);
            if (!p.sent || screen != p.screenSent) {
                glUniform2f(p.screen, screen.x, screen.y);
                p.screenSent = screen;
            }
            const Color effect(c.u[2], c.u[3], c.u[4], c.u[5]);
            if (c.program == 1 && (!p.sent || effect != p.effect)) {
                glUniform4fv(p.effectColor, 1, c.u + 2);
                p.effect = effect;
            }
            p.sent = true;
            BindTexture(c.texture);
            BindVertexArray(uiVao_);
            break;
        }
    }
    SetViewport(c.viewport);
    SetDepth(c.depthTest, c.depthWrite);
    SetBlend(c.blend);
    SetCull(c.cull, c.frontCw);
    if (c.type == Cmd::Ui) {
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), c.count);
    } else {
        glDrawElements(GL_TRIANGLES, c.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.first) * sizeof(uint32_t)));
    }
    ++issuedDraws_;
}

// Goes through the commands in recorded order and makes every one that reaches the rectangle,
// changed or not: the clear wipes colour and depth there, so what hasn't changed must be put back
// too.
void GLRenderer::Replay(const PixelRect& pass) {
    glScissor(pass.x0, pass.y0, pass.x1 - pass.x0, pass.y1 - pass.y0);
    for (const Cmd& c : cmds_) {
        if (c.rect.Intersects(pass)) Issue(c, pass);
    }
}

void GLRenderer::Present(int width, int height) {
    static const bool fullFromEnv = [] {
        const char* v = std::getenv("SAFEHANDS_FULL_REDRAW");
        const bool on = v && std::string_view(v) == "1";
        if (on) Debug::Log("Renderer: every frame drawn in full (SAFEHANDS_FULL_REDRAW=1)");
        return on;
    }();
    if (fullFromEnv) fullRedraw_ = true;
    const PixelRect screen{0, 0, width, height};
    const bool firstFrame = presentedW_ <= 0;
    const bool canvas =
        !fullRedraw_ && !(SAFEHANDS_CANVAS_AFTER_FIRST_FRAME && firstFrame) && EnsureCanvas(width, height);
    if (!canvas && canvasFbo_) DropCanvas();
    // Without kept pixels, after a resize or on a new canvas, everything is drawn.
    const bool full = !canvas || !canvasValid_ || width != presentedW_ || height != presentedH_;
    damage_.Compare(screen, full, damageRects_);
    if (SAFEHANDS_ONE_DAMAGE_PASS && damageRects_.size() > 1) {
        PixelRect all = damageRects_[0];
        for (const PixelRect& r : damageRects_) all = all.Union(r);
        damageRects_.assign(1, all);
    }
    presentedW_ = width;
    presentedH_ = height;
    issuedDraws_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, canvas ? canvasFbo_ : 0);
    if (!damageRects_.empty()) {
        // The state set stays from frame to frame: only this renderer sets it.
        UploadFrame();
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& r : damageRects_) Replay(r);
        glDisable(GL_SCISSOR_TEST);
    }
    if (canvas) {
        CopyCanvasToWindow();
        canvasValid_ = true;
    }
}

void GLRenderer::RedrawLastFrame() {
    if (presentedW_ <= 0 || presentedH_ <= 0) return;
    const int issued = issuedDraws_;  // the frame's own figure stays
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
    UploadFrame();
    glEnable(GL_SCISSOR_TEST);
    Replay(PixelRect{0, 0, presentedW_, presentedH_});
    glDisable(GL_SCISSOR_TEST);
    if (canvasFbo_) CopyCanvasToWindow();
    issuedDraws_ = issued;
}

}  // namespace sh
