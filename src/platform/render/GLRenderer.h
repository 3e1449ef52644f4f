#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/TextRasterizer.h"

namespace sh {

class Camera;
class Renderer;
class MeshRenderer;
class ParticleSystemRenderer;
class TrailRenderer;
struct Mesh;
struct Material;
struct Texture;

// The OpenGL 3.3 core backend. Needs a current context (the window makes one); draws every camera's
// view of the world (opaque meshes, then transparent meshes, particles and trails back to front),
// then the UI and the immediate GUI on top.
class GLRenderer {
  public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // False with a reason when the context lacks what the shaders need.
    bool Init(std::string& error);
    void DrawWorld(int width, int height);
    void DrawUI(int width, int height);
    void DrawGUI(int width, int height);  // this frame's GUI labels, over everything
    // Drawn last, over the GUI too (the adverts of the ad-mediation stand-in).
    std::function<void(GLRenderer&, int width, int height)> overlay;

    // Screen-space drawing, pixels from the top left (also used by the UI drawer).
    void DrawRect(const Rect& r, const Color& color, float cornerRadius = 0.0f);
    void DrawTexture(const Rect& r, const Texture& texture, const Color& color,
                     const Rect& uv = Rect(0, 0, 1, 1));
    // Text from the rasteriser's two planes: letters in `color`, outline or shadow in `effectColor`.
    void DrawText(const Rect& r, const Texture& texture, const Color& color, const Color& effectColor);
    // The text's size in pixels and its rasterised image, drawn centred in `box` scaled by `scale`.
    void DrawLabel(const Rect& box, std::string_view text, int pixelSize, TextEffect effect,
                   const Color& color, const Color& effectColor, float alignX = 0.5f, float alignY = 0.5f);

    // Quads given by their corners in pixels from the top left: top-left, top-right, bottom-right,
    // bottom-left (so turned and scaled UI widgets draw as they stand).
    void DrawQuad(const Vector2 corners[4], const Texture* texture, const Color& color,
                  float cornerRadius = 0.0f);
    void DrawTextQuad(const Vector2 corners[4], const Texture& texture, const Color& color,
                      const Color& effectColor);

    int drawCalls() const { return drawCalls_; }
    TextRasterizer& text() { return *text_; }

  private:
    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        bool used = false;
    };
    struct Item {
        const Renderer* renderer;
        int kind;  // 0 mesh, 1 particles, 2 trail
        float depth;
        bool transparent;
    };

    void DrawCamera(const Camera& cam, int width, int height);
    void DrawMesh(const MeshRenderer& r, const glm::mat4& viewProj, bool transparent);
    void DrawParticles(const ParticleSystemRenderer& r, const Camera& cam, const glm::mat4& viewProj);
    void DrawTrail(const TrailRenderer& r, const Camera& cam, const glm::mat4& viewProj);
    void FlushDynamic(const glm::mat4& viewProj, const Texture* texture, const Material& material);
    void Begin2D(int width, int height);
    void End2D();
    void BatchUI(int mode, uint32_t texture, const Color& effectColor, const Vector2& size, float radius);
    void FlushUI();
    // What was last set, so unchanged state is not sent again (the driver checks it on every call).
    void ForgetState();
    void UseProgram(uint32_t program);
    void BindTexture(uint32_t name);
    void SetBlend(bool additive);
    void SetCull(bool cull, bool frontFaceCw);
    void Quad2D(const Rect& r, const Rect& uv, const Color& color);
    void Quad2D(const Vector2 corners[4], const Color& color);

    const GpuMesh& MeshOnGpu(const Mesh& mesh);
    uint32_t TextureOnGpu(const Texture& texture);
    void ReleaseDead();

    struct LitProgram {
        uint32_t id = 0;
        int mvp = -1, normalMatrix = -1, color = -1, lit = -1, toLight = -1, lightColor = -1, ambient = -1;
    };
    struct DynProgram {
        uint32_t id = 0;
        int viewProj = -1, color = -1;
    };
    struct UiProgram {
        uint32_t id = 0;
        int screen = -1, effectColor = -1, size = -1, radius = -1;
        bool sent = false;  // the values below were sent since Begin2D
        Color effect{0.0f};
        Vector2 sizeSent{0.0f};
        float radiusSent = 0.0f;
    };
    LitProgram lit_[2];  // untextured, textured
    DynProgram dyn_;
    UiProgram ui_[3];  // texture, text, rounded rectangle
    uint32_t program_ = 0, boundTexture_ = 0;
    int blend_ = -1, cull_ = -1, frontFaceCw_ = -1;
    std::vector<float> uiVerts_;
    int batchMode_ = -1;
    uint32_t batchTexture_ = 0;
    Color batchEffect_{0.0f};
    Vector2 batchSize_{0.0f};
    float batchRadius_ = 0.0f;
    uint32_t dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0;
    uint32_t uiVao_ = 0, uiVbo_ = 0;
    std::vector<GpuMesh> meshes_;
    std::vector<uint32_t> freeMeshes_;
    std::vector<uint32_t> textures_;  // GL names by slot; 0 = free
    std::vector<uint32_t> freeTextures_;
    std::vector<Item> items_;
    std::vector<float> dynVerts_;
    std::vector<uint32_t> dynIndices_;
    std::shared_ptr<const Texture> white_, dot_;
    TextRasterizer* text_ = nullptr;
    int drawCalls_ = 0;
    int screenW_ = 0, screenH_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace sh
