#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Damage.h"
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
//
// The Draw* calls only record the frame; Present draws it. With the camera still, most of a frame
// is what the last one was, so the picture is kept in an off-screen canvas and only the rectangles
// where a draw appeared, went or changed are drawn again (scissored, every draw that reaches them
// in the frame's order, so the pixels come out as a full redraw gives them). The canvas is then
// copied to the window's back buffer. SAFEHANDS_FULL_REDRAW=1 draws every frame in full instead,
// straight to the window.
class GLRenderer {
  public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // False with a reason when the context lacks what the shaders need. Sends only the UI's programs to
    // the driver; the others go with SubmitPrograms (once the first frame is up) or when first used.
    bool Init(std::string& error);
    void SubmitPrograms();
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

    // Draws what was recorded since DrawWorld into the window's back buffer (ready to swap).
    void Present(int width, int height);
    // Draws the last presented frame again, in full (to compare with what Present kept).
    void RedrawLastFrame();
    // Full redraws straight to the window, as without a canvas.
    void SetFullRedraw(bool on) { fullRedraw_ = on; }
    bool fullRedraw() const { return fullRedraw_; }
    bool hasCanvas() const { return canvasFbo_ != 0; }

    int drawCalls() const { return drawCalls_; }      // draws the frame is made of
    int issuedDraws() const { return issuedDraws_; }  // draws sent to the driver by the last Present
    int passes() const { return static_cast<int>(damageRects_.size()); }  // rectangles redrawn by it
    // Share of the screen the last Present drew again, 0 to 1.
    double damagedFraction() const { return damage_.damagedFraction(); }
    TextRasterizer& text() { return *text_; }

  private:
    struct GpuMesh {
        uint32_t firstVertex = 0, vertexCount = 0;  // where it lies in the mesh store
        uint32_t firstIndex = 0;
        int count = 0;
        bool used = false;
        bool flat = false;            // one colour and one normal per triangle: see kLitFs
        uint32_t version = 0;         // a new one for every upload: slots and names are reused
        Vector3 lo{0.0f}, hi{0.0f};   // of the vertices the triangles use
        std::vector<Vector3> points;  // those vertices, as sent, for a small mesh; else empty
        // The pixels it reached the last time it was drawn, and from where: a still mesh seen by a
        // still camera reaches the same ones without projecting its points again.
        mutable bool boxKnown = false;
        mutable float boxMvp[16] = {};
        mutable PixelRect boxViewport, box;
    };
    // One recorded draw (or clear) with everything needed to send it again.
    struct Cmd {
        enum Type : uint8_t { Clear, Lit, Dyn, Ui };
        Type type = Clear;
        uint8_t program = 0;  // lit: 0 untextured, 1 textured, 2 flat untextured; ui: mode
        uint8_t blend = 0;    // 0 off, 1 alpha, 2 additive
        bool depthTest = false, depthWrite = false, cull = false, frontCw = true;
        uint32_t clearMask = 0;
        uint32_t vao = 0, texture = 0, meshVersion = 0;
        int count = 0;       // indices (lit, dynamic) or vertices (ui)
        uint32_t first = 0;  // first index (dynamic) or vertex (ui) in the frame's buffers
        PixelRect viewport, rect;  // rect: every pixel it may touch
        // lit: mvp 0-15, normal matrix 16-24, colour 25-28, veil 29-32, light 33-41, lit 42
        // dynamic: view-projection 0-15, colour 25-28, veil 29-32
        // ui: screen 0-1, effect colour 2-5; clear: colour 0-3
        float u[43] = {};
    };
    struct Item {
        const Renderer* renderer;
        int kind;  // 0 mesh, 1 particles, 2 trail
        float depth;
        bool transparent;
        uint32_t model;  // a mesh's world matrix in models_
    };

    void DrawCamera(const Camera& cam, int width, int height);
    // `depth` is the item's distance along the view, to tell whether the veil lies in front of it.
    void DrawMesh(const MeshRenderer& r, const glm::mat4& model, const glm::mat4& viewProj, bool transparent,
                  float depth);
    void DrawParticles(const ParticleSystemRenderer& r, const Camera& cam, const glm::mat4& viewProj,
                       float depth);
    void DrawTrail(const TrailRenderer& r, const Camera& cam, const glm::mat4& viewProj, float depth);
    void FlushDynamic(const glm::mat4& viewProj, const Texture* texture, const Material& material,
                      float depth, size_t firstVertexFloat, size_t firstIndex);
    bool CoversView(const MeshRenderer& r, const glm::mat4& viewProj) const;
    bool Unseen(const Vector2 corners[4], const Color& color) const;
    Vector4 VeilFor(const Material& m, float depth) const;
    void Record(Cmd& cmd, const DrawHash& content);
    void RecordClear(const PixelRect& rect, const Color& color, uint32_t mask);
    void Replay(const PixelRect& pass);
    void Issue(const Cmd& c, const PixelRect& pass);
    void UploadFrame();
    // A buffer refilled every frame: it grows only when too small (WebGL reallocates on every
    // glBufferData), and only the bytes that differ from what it holds are sent.
    struct StreamBuffer {
        size_t capacity = 0;
        std::vector<unsigned char> sent;
    };
    static void Stream(uint32_t target, StreamBuffer& buffer, const void* data, size_t bytes);
    bool EnsureCanvas(int width, int height);
    void DropCanvas();
    void CopyCanvasToWindow();
    void SetViewport(const PixelRect& v);
    void SetDepth(bool test, bool write);
    void BindVertexArray(uint32_t vao);
    uint32_t TextureVersion(uint32_t name) const;
    void Begin2D(int width, int height);
    void End2D();
    void BatchUI(int mode, uint32_t texture, const Color& effectColor, const Vector2& size, float radius);
    void FlushUI();
    // What was last set, so unchanged state is not sent again (the driver checks it on every call).
    void ForgetState();
    void UseProgram(uint32_t program);
    void BindTexture(uint32_t name);
    void SetBlend(int mode);  // 0 off, 1 alpha, 2 additive
    void SetCull(bool cull, bool frontFaceCw);
    void Quad2D(const Rect& r, const Rect& uv, const Color& color);
    void Quad2D(const Vector2 corners[4], const Color& color);

    // Every mesh's vertices and indices in one pair of buffers behind one vertex array, so draws of
    // different meshes switch no vertex array (a WebGL call each). Indices point at the store's own
    // vertices: WebGL 2 has no base vertex. A copy is kept to fill a grown buffer from.
    struct Span {
        uint32_t start = 0, size = 0;
    };
    struct MeshStore {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        std::vector<float> vertices;  // 12 floats each; its size is the buffer's
        std::vector<uint32_t> indices;
        std::vector<Span> freeVertices, freeIndices;  // in order of start
    };
    static uint32_t Take(std::vector<Span>& free, uint32_t n);  // a start, or UINT32_MAX
    static void GiveBack(std::vector<Span>& free, Span s);
    Span StoreVertices(const std::vector<float>& data);
    Span StoreIndices(std::vector<uint32_t>& indices, uint32_t firstVertex);
    MeshStore store_;
    const GpuMesh& MeshOnGpu(const Mesh& mesh);
    uint32_t TextureOnGpu(const Texture& texture);
    void ReleaseDead();

    // The values a program's uniforms last got: they stay with the program from frame to frame
    // and only this renderer sets them, so a draw sends only what differs from the last draw.
    struct LitProgram {
        uint32_t id = 0;
        int mvp = -1, normalMatrix = -1, color = -1, lit = -1, toLight = -1, lightColor = -1, ambient = -1;
        int veil = -1;
        bool known = false;  // the values below were sent
        float mvpSent[16] = {}, normalSent[9] = {}, colorSent[4] = {}, veilSent[4] = {}, lightSent[9] = {};
        bool litSent = false;
        bool normalKnown = false, lightKnown = false;  // sent by lit draws only
    };
    struct DynProgram {
        uint32_t id = 0;
        int viewProj = -1, color = -1, veil = -1;
        bool known = false;
        float viewProjSent[16] = {}, colorSent[4] = {}, veilSent[4] = {};
    };
    // A see-through layer over the whole view, folded into what is drawn behind it.
    struct Veil {
        bool active = false;
        float depth = 0.0f;
        float keep = 1.0f;                        // how much of the colour behind shows through
        Vector4 uniform{0.0f, 0.0f, 0.0f, 1.0f};  // layer colour × alpha, and `keep`
    };
    Veil veil_;
    struct UiProgram {
        uint32_t id = 0;
        int screen = -1, effectColor = -1;
        bool sent = false;  // the values below were sent
        Vector2 screenSent{0.0f};
        Color effect{0.0f};
    };
    // A program not used yet: sent to the driver (`submitted`) or still to be; its result is asked for,
    // and `locate` finds its uniforms, when it is first used.
    struct ProgramBuild {
        uint32_t program = 0, vs = 0, fs = 0;
        const char* vsSource = nullptr;
        const char* fsSource = nullptr;
        std::string defines;
        bool submitted = false;
        std::function<void()> locate;
    };
    static void Submit(ProgramBuild& build);
    static void FinishProgram(ProgramBuild& build);
    std::vector<ProgramBuild> building_;  // checked and located when first used
    LitProgram lit_[3];  // untextured, textured, untextured with one colour per triangle
    DynProgram dyn_;
    UiProgram ui_[3];  // texture, text, rounded rectangle
    uint32_t program_ = 0, boundTexture_ = 0, vao_ = 0;
    int blend_ = -1, cull_ = -1, frontFaceCw_ = -1, depthTest_ = -1, depthWrite_ = -1;
    PixelRect viewportSet_{-1, -1, -1, -1};
    // A UI vertex: position, uv, colour, and a rounded rectangle's size and corner radius.
    static constexpr int kUiFloats = 11;
    std::vector<float> uiVerts_;  // the frame's UI vertices
    size_t batchStart_ = 0;       // where the open UI batch's vertices begin
    int batchMode_ = -1;
    uint32_t batchTexture_ = 0;
    Color batchEffect_{0.0f};
    float shape_[3] = {};  // size and radius for the quads being added
    uint32_t dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0;
    uint32_t uiVao_ = 0, uiVbo_ = 0;
    StreamBuffer dynVertexStream_, dynIndexStream_, uiStream_;
    std::vector<GpuMesh> meshes_;
    std::vector<uint32_t> freeMeshes_;
    std::vector<uint32_t> textures_;  // GL names by slot; 0 = free
    std::vector<uint32_t> freeTextures_;
    std::vector<Item> items_;
    std::vector<glm::mat4> models_;
    std::vector<Camera*> cameras_;
    std::vector<float> dynVerts_;  // the frame's particle and trail vertices, 9 floats each
    std::vector<uint32_t> dynIndices_;
    std::vector<uint32_t> textureVersions_;  // by GL name
    uint32_t uploads_ = 0;
    // The frame being recorded, and the camera it is at.
    std::vector<Cmd> cmds_;
    PixelRect viewport_;
    float light_[9] = {};
    DamageTracker damage_;
    std::vector<PixelRect> damageRects_;
    uint32_t canvasFbo_ = 0, canvasTex_ = 0, canvasDepth_ = 0;
    int canvasW_ = 0, canvasH_ = 0;
    bool canvasFailed_ = false, canvasValid_ = false, fullRedraw_ = false;
    int issuedDraws_ = 0;
    int presentedW_ = 0, presentedH_ = 0;
    std::shared_ptr<const Texture> white_, dot_;
    TextRasterizer* text_ = nullptr;
    int drawCalls_ = 0;
    int screenW_ = 0, screenH_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace sh
