#include "platform/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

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
uint32_t g_generation = 0;
GLRenderer* g_live = nullptr;
std::vector<uint32_t> g_deadMeshes, g_deadTextures;

uint32_t MakeHandle(uint32_t generation, uint32_t slot) {
    return (generation << kSlotBits) | (slot + 1);
}
bool HandleIsLive(uint32_t handle, uint32_t generation) {
    return handle != 0 && (handle >> kSlotBits) == (generation & ((1u << (32 - kSlotBits)) - 1));
}
uint32_t SlotOf(uint32_t handle) {
    return (handle & kSlotMask) - 1;
}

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
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uMvp * vec4(aPos, 1.0);
    vec3 light = vec3(1.0);
    if (uLit == 1) {
        vec3 n = normalize(uNormalMatrix * aNormal);
        light = uAmbient + uLightColor * max(dot(n, uToLight), 0.0);
    }
    vUv = aUv;
    vColor = vec4(aColor.rgb * uColor.rgb * light, aColor.a * uColor.a);
})";

const char* kLitFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#if TEXTURED
    fragColor = texture(uTex, vUv) * vColor;
#else
    fragColor = vColor;
#endif
})";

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

const char* kDynFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor * uColor; })";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
})";

// Modes: 0 a texture, 1 text planes (red letters, green outline or shadow), 2 a rounded rectangle.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uEffectColor;
uniform vec2 uSize;
uniform float uRadius;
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
        vec2 p = (vUv - 0.5) * uSize;
        vec2 q = abs(p) - (uSize * 0.5 - vec2(uRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
        fragColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
    }
#else
    fragColor = texture(uTex, vUv) * vColor;
#endif
})";

uint32_t Compile(GLenum kind, const std::string& defines, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const std::string header = "#version 330 core\n" + defines;
    const char* parts[] = {header.c_str(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

uint32_t Link(const char* vs, const char* fs, std::string& error, const std::string& defines = "") {
    GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, error);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, defines, fs, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLint U(uint32_t program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace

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
        float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f,
              dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
        float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        return Color(1.0f, 1.0f, 1.0f, a * a);
    });
}

GLRenderer::~GLRenderer() {
    // The context may already be gone: names die with it. Only stop listening.
    if (g_live == this) {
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
    for (int t = 0; t < 2; ++t) {
        LitProgram& p = lit_[t];
        p.id = Link(kLitVs, kLitFs, error, t ? "#define TEXTURED 1\n" : "#define TEXTURED 0\n");
        if (!p.id) return false;
        p.mvp = U(p.id, "uMvp");
        p.normalMatrix = U(p.id, "uNormalMatrix");
        p.color = U(p.id, "uColor");
        p.lit = U(p.id, "uLit");
        p.toLight = U(p.id, "uToLight");
        p.lightColor = U(p.id, "uLightColor");
        p.ambient = U(p.id, "uAmbient");
    }
    dyn_.id = Link(kDynVs, kDynFs, error);
    if (!dyn_.id) return false;
    dyn_.viewProj = U(dyn_.id, "uViewProj");
    dyn_.color = U(dyn_.id, "uColor");
    for (int mode = 0; mode < 3; ++mode) {
        UiProgram& p = ui_[mode];
        p.id = Link(kUiVs, kUiFs, error, "#define MODE " + std::to_string(mode) + "\n");
        if (!p.id) return false;
        p.screen = U(p.id, "uScreen");
        p.effectColor = U(p.id, "uEffectColor");
        p.size = U(p.id, "uSize");
        p.radius = U(p.id, "uRadius");
    }
    for (uint32_t p : {lit_[0].id, lit_[1].id, dyn_.id, ui_[0].id, ui_[1].id, ui_[2].id}) {
        glUseProgram(p);
        glUniform1i(U(p, "uTex"), 0);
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

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, 6 * 8 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    const GLsizei uiStride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    // Fronts wind clockwise on screen: the world is left-handed and the view mirrors z.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    items_.reserve(256);
    dynVerts_.reserve(4096);
    dynIndices_.reserve(2048);
    return true;
}

void GLRenderer::ReleaseDead() {
    for (uint32_t slot : g_deadMeshes) {
        if (slot >= meshes_.size() || !meshes_[slot].used) continue;
        GpuMesh& m = meshes_[slot];
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = GpuMesh{};
        freeMeshes_.push_back(slot);
    }
    g_deadMeshes.clear();
    for (uint32_t slot : g_deadTextures) {
        if (slot >= textures_.size() || textures_[slot] == 0) continue;
        glDeleteTextures(1, &textures_[slot]);
        textures_[slot] = 0;
        freeTextures_.push_back(slot);
    }
    g_deadTextures.clear();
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
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<int>(indices.size());
    mesh.gpuHandle = MakeHandle(generation_, slot);
    return g;
}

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
    boundTexture_ = name;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows arrive top first; OpenGL wants the bottom row first so that v = 0 is the bottom.
    std::vector<uint8_t> flipped(tex.pixels.size());
    size_t row = static_cast<size_t>(tex.width) * 4;
    for (int y = 0; y < tex.height; ++y) {
        std::copy_n(&tex.pixels[static_cast<size_t>(y) * row], row,
                    &flipped[static_cast<size_t>(tex.height - 1 - y) * row]);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(tex.width, 1), std::max(tex.height, 1), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, tex.width > 0 && tex.height > 0 ? flipped.data() : white_->pixels.data());
    GLint filter = tex.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = tex.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    textures_[slot] = name;
    tex.gpuHandle = MakeHandle(generation_, slot);
    return name;
}

void GLRenderer::ForgetState() {
    program_ = 0;
    boundTexture_ = 0;
    blend_ = -1;
    cull_ = -1;
    frontFaceCw_ = -1;
    ui_[0].sent = ui_[1].sent = ui_[2].sent = false;
}

void GLRenderer::UseProgram(uint32_t program) {
    if (program == program_) return;
    glUseProgram(program);
    program_ = program;
}

void GLRenderer::BindTexture(uint32_t name) {
    if (name == boundTexture_) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
}

void GLRenderer::SetBlend(bool additive) {
    const int mode = additive ? 1 : 0;
    if (mode == blend_) return;
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    blend_ = mode;
}

void GLRenderer::SetCull(bool cull, bool frontFaceCw) {
    if ((cull ? 1 : 0) != cull_) {
        if (cull) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        cull_ = cull ? 1 : 0;
    }
    if (cull && (frontFaceCw ? 1 : 0) != frontFaceCw_) {
        glFrontFace(frontFaceCw ? GL_CW : GL_CCW);
        frontFaceCw_ = frontFaceCw ? 1 : 0;
    }
}

void GLRenderer::DrawWorld(int width, int height) {
    drawCalls_ = 0;
    ForgetState();
    screenW_ = width;
    screenH_ = height;
    ReleaseDead();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    std::vector<Camera*> cameras = Camera::allCameras();
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* cam : cameras) DrawCamera(*cam, width, height);
}

void GLRenderer::DrawCamera(const Camera& cam, int width, int height) {
    Rect px = cam.pixelRect();
    GLint x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
    GLsizei w = static_cast<GLsizei>(std::lround(px.width)), h = static_cast<GLsizei>(std::lround(px.height));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        const Color& c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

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
    for (const Renderer* r : Renderer::all()) {
        if (!r->isVisible() || !cam.SeesLayer(r->gameObject().layer)) continue;
        if (auto* mr = dynamic_cast<const MeshRenderer*>(r)) {
            if (!mr->mesh || mr->mesh->indices.empty()) continue;
            const glm::mat4 model = mr->transform().localToWorldMatrix();
            const Vector3 centre = Vector3(model * Vector4(mr->mesh->bounds.center(), 1.0f));
            const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                          glm::length(Vector3(model[2]))});
            if (outside(centre, 0.5f * glm::length(mr->mesh->bounds.size()) * scale)) continue;
            items_.push_back({r, 0, glm::dot(centre - camPos, camFwd), r->material().isTransparent()});
        } else if (auto* pr = dynamic_cast<const ParticleSystemRenderer*>(r)) {
            const ParticleSystem* ps = pr->system();
            if (!ps || ps->particleCount() == 0) continue;
            items_.push_back({r, 1, glm::dot(r->transform().position() - camPos, camFwd), true});
        } else if (auto* tr = dynamic_cast<const TrailRenderer*>(r)) {
            if (tr->positionCount() == 0) continue;
            items_.push_back(
                {r, 2, glm::dot(tr->GetPosition(tr->positionCount() - 1) - camPos, camFwd), true});
        }
    }
    // Opaque near to far (cheaper on a software rasteriser), then the blended ones far to near.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        }
        return a.transparent ? a.depth > b.depth : a.depth < b.depth;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // One light for the whole view; without a light object, a soft light from above and behind.
    Vector3 toLight = glm::normalize(Vector3(0.3f, 1.0f, -0.6f));
    Vector3 lightColor(0.8f);
    if (const Light* l = Light::main()) {
        toLight = -l->transform().forward();
        lightColor = Vector3(l->color) * l->intensity;
    }
    Vector3 ambient(RenderSettings::ambientLight);
    for (const LitProgram& p : lit_) {
        UseProgram(p.id);
        glUniform3fv(p.toLight, 1, &toLight.x);
        glUniform3fv(p.lightColor, 1, &lightColor.x);
        glUniform3fv(p.ambient, 1, &ambient.x);
    }

    bool blending = false;
    for (const Item& item : items_) {
        if (item.transparent && !blending) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        switch (item.kind) {
            case 0:
                DrawMesh(static_cast<const MeshRenderer&>(*item.renderer), viewProj, item.transparent);
                break;
            case 1:
                DrawParticles(static_cast<const ParticleSystemRenderer&>(*item.renderer), cam, viewProj);
                break;
            default:
                DrawTrail(static_cast<const TrailRenderer&>(*item.renderer), cam, viewProj);
                break;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    SetCull(false, true);
    glViewport(0, 0, width, height);
}

void GLRenderer::DrawMesh(const MeshRenderer& r, const glm::mat4& viewProj, bool transparent) {
    const Material& m = r.material();
    const GpuMesh& g = MeshOnGpu(*r.mesh);
    if (g.count == 0) return;
    const LitProgram& p = lit_[m.texture ? 1 : 0];
    UseProgram(p.id);
    glm::mat4 model = r.transform().localToWorldMatrix();
    glm::mat4 mvp = viewProj * model;
    glUniformMatrix4fv(p.mvp, 1, GL_FALSE, &mvp[0][0]);
    const bool lit = m.shader == ShaderKind::Lit;
    if (lit) {
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
    }
    Color c = m.drawColor();
    glUniform4fv(p.color, 1, &c.r);
    glUniform1i(p.lit, lit ? 1 : 0);
    if (m.texture) BindTexture(TextureOnGpu(*m.texture));
    if (transparent) SetBlend(m.shader == ShaderKind::Additive);
    // A mirrored object (negative scale) turns its triangles round.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    SetCull(!m.doubleSided, !mirrored);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void GLRenderer::FlushDynamic(const glm::mat4& viewProj, const Texture* texture, const Material& material) {
    if (dynIndices_.empty()) return;
    SetCull(false, true);
    UseProgram(dyn_.id);
    glUniformMatrix4fv(dyn_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    Color c = material.drawColor();
    glUniform4fv(dyn_.color, 1, &c.r);
    BindTexture(TextureOnGpu(*texture));
    SetBlend(material.shader == ShaderKind::Additive);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynVerts_.size() * sizeof(float)), dynVerts_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynIndices_.size() * sizeof(uint32_t)),
                 dynIndices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(dynIndices_.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void GLRenderer::DrawParticles(const ParticleSystemRenderer& r, const Camera& cam,
                               const glm::mat4& viewProj) {
    const ParticleSystem* ps = r.system();
    dynVerts_.clear();
    dynIndices_.clear();
    const Vector3 right = cam.transform().right(), up = cam.transform().up();
    const bool local = ps->simulationSpace == SimulationSpace::Local;
    const glm::mat4 toWorld = r.transform().localToWorldMatrix();
    for (const Particle& p : ps->particles()) {
        Vector3 centre = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
        float half = p.size * 0.5f;
        float angle = p.rotation * Mathf::Deg2Rad;
        Vector3 ax = (right * std::cos(angle) + up * std::sin(angle)) * half;
        Vector3 ay = (up * std::cos(angle) - right * std::sin(angle)) * half;
        uint32_t base = static_cast<uint32_t>(dynVerts_.size() / 9);
        const Vector3 corners[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            dynVerts_.insert(dynVerts_.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y,
                                               p.color.r, p.color.g, p.color.b, p.color.a});
        }
        dynIndices_.insert(dynIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    const Material& m = r.material();
    FlushDynamic(viewProj, m.texture ? m.texture.get() : dot_.get(), m);
}

void GLRenderer::DrawTrail(const TrailRenderer& r, const Camera& cam, const glm::mat4& viewProj) {
    dynVerts_.clear();
    dynIndices_.clear();
    const auto& points = r.points();
    const Vector3 head = r.transform().position();
    const bool addHead = r.emitting && glm::distance(points.back().position, head) > 1e-4f;
    const size_t n = points.size() + (addHead ? 1 : 0);
    if (n < 2) return;
    auto at = [&](size_t i) { return i < points.size() ? points[i].position : head; };
    const Vector3 camPos = cam.transform().position();
    for (size_t i = 0; i < n; ++i) {
        Vector3 p = at(i);
        Vector3 tangent = at(std::min(i + 1, n - 1)) - at(i > 0 ? i - 1 : 0);
        Vector3 side = glm::cross(tangent, camPos - p);
        float len = glm::length(side);
        side = len > 1e-6f ? side / len : Vector3(0, 1, 0);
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
            dynIndices_.insert(dynIndices_.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    const Material& m = r.material();
    FlushDynamic(viewProj, m.texture ? m.texture.get() : white_.get(), m);
}

void GLRenderer::Begin2D(int width, int height) {
    screenW_ = width;
    screenH_ = height;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    SetCull(false, true);
    glEnable(GL_BLEND);
    SetBlend(false);
    for (UiProgram& p : ui_) {
        UseProgram(p.id);
        glUniform2f(p.screen, static_cast<float>(width), static_cast<float>(height));
        p.sent = false;
    }
    batchMode_ = -1;
    uiVerts_.clear();
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
}

void GLRenderer::End2D() {
    FlushUI();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Quads in a row that share a mode, a texture and the mode's uniforms go out in one draw.
void GLRenderer::BatchUI(int mode, uint32_t texture, const Color& effectColor, const Vector2& size,
                         float radius) {
    const bool sameUniforms = mode == 0 || (mode == 1 && effectColor == batchEffect_) ||
                              (mode == 2 && size == batchSize_ && radius == batchRadius_);
    if (mode == batchMode_ && texture == batchTexture_ && sameUniforms) return;
    FlushUI();
    batchMode_ = mode;
    batchTexture_ = texture;
    batchEffect_ = effectColor;
    batchSize_ = size;
    batchRadius_ = radius;
}

void GLRenderer::FlushUI() {
    if (uiVerts_.empty() || batchMode_ < 0) {
        uiVerts_.clear();
        return;
    }
    UiProgram& p = ui_[batchMode_];
    UseProgram(p.id);
    // The last values sent stay with the program; send only what changed.
    if (batchMode_ == 1 && (!p.sent || batchEffect_ != p.effect)) {
        glUniform4fv(p.effectColor, 1, &batchEffect_.r);
        p.effect = batchEffect_;
    } else if (batchMode_ == 2 && (!p.sent || batchSize_ != p.sizeSent || batchRadius_ != p.radiusSent)) {
        glUniform2f(p.size, batchSize_.x, batchSize_.y);
        glUniform1f(p.radius, batchRadius_);
        p.sizeSent = batchSize_;
        p.radiusSent = batchRadius_;
    }
    p.sent = true;
    BindTexture(batchTexture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts_.size() * sizeof(float)), uiVerts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVerts_.size() / 8));
    ++drawCalls_;
    uiVerts_.clear();
}

void GLRenderer::Quad2D(const Rect& r, const Rect& uv, const Color& c) {
    // Top-left origin; the top edge takes the top of the texture (v at its largest).
    const float x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
    const float u0 = uv.x, u1 = uv.xMax(), vTop = uv.yMax(), vBottom = uv.y;
    uiVerts_.insert(uiVerts_.end(), {
                                        x0, y0, u0, vTop,    c.r, c.g, c.b, c.a,  //
                                        x1, y0, u1, vTop,    c.r, c.g, c.b, c.a,  //
                                        x1, y1, u1, vBottom, c.r, c.g, c.b, c.a,  //
                                        x0, y0, u0, vTop,    c.r, c.g, c.b, c.a,  //
                                        x1, y1, u1, vBottom, c.r, c.g, c.b, c.a,  //
                                        x0, y1, u0, vBottom, c.r, c.g, c.b, c.a,
                                    });
}

void GLRenderer::Quad2D(const Vector2 q[4], const Color& c) {
    uiVerts_.insert(uiVerts_.end(), {
                                        q[0].x, q[0].y, 0, 1, c.r, c.g, c.b, c.a,  //
                                        q[1].x, q[1].y, 1, 1, c.r, c.g, c.b, c.a,  //
                                        q[2].x, q[2].y, 1, 0, c.r, c.g, c.b, c.a,  //
                                        q[0].x, q[0].y, 0, 1, c.r, c.g, c.b, c.a,  //
                                        q[2].x, q[2].y, 1, 0, c.r, c.g, c.b, c.a,  //
                                        q[3].x, q[3].y, 0, 0, c.r, c.g, c.b, c.a,
                                    });
}

void GLRenderer::DrawQuad(const Vector2 corners[4], const Texture* texture, const Color& color,
                          float cornerRadius) {
    Vector2 size(glm::distance(corners[0], corners[1]), glm::distance(corners[0], corners[3]));
    bool rounded = cornerRadius > 0.0f && !texture;
    BatchUI(rounded ? 2 : 0, TextureOnGpu(texture ? *texture : *white_), Color(0.0f), size,
            rounded ? std::min(cornerRadius, std::min(size.x, size.y) * 0.5f) : 0.0f);
    Quad2D(corners, color);
}

void GLRenderer::DrawTextQuad(const Vector2 corners[4], const Texture& texture, const Color& color,
                              const Color& effectColor) {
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

void GLRenderer::DrawGUI(int width, int height) {
    Begin2D(width, height);
    for (const GUI::LabelCall& l : GUI::labels()) {
        DrawLabel(l.rect, l.text, l.fontSize, TextEffect::Shadow, l.color, Color(0, 0, 0, 0.8f * l.color.a),
                  0.0f, 0.0f);
    }
    if (overlay) overlay(*this, width, height);
    End2D();
    text_->EndFrame();
}

}  // namespace sh
