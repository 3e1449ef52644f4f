// Frames per second of the OpenGL window under Xvfb (Mesa llvmpipe): a scene shaped like the Game
// scene (pitch, goal with net, kicker, balls with trails and effects, head-up display), and the real
// Game scene when it is registered. Vsync is off; the counters give frames per second.
// SAFEHANDS_BENCH_SHOTS=DIR saves each scene's first measured frame there as a PNG.
// damaged_pixels_pct is the share of the screen drawn again per frame (100 with SAFEHANDS_FULL_REDRAW=1).
// SAFEHANDS_BENCH_FRAMES=N measures exactly N frames; under callgrind (bench/render-callgrind.sh)
// only those frames are counted, the rasteriser's own code included when LP_NUM_THREADS=0.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "TestApp.h"
#include "e2e/window/Xvfb.h"
#include "menus/FlowButtons.h"
#include "menus/UIElementControl.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GUI.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/window/Window.h"

namespace sh {
namespace {

test::Xvfb* g_xvfb = nullptr;

bool EnsureDisplay(benchmark::State& state) {
    if (!g_xvfb) {
        g_xvfb = new test::Xvfb();
        std::string why;
        if (!g_xvfb->Start(1920, 1080, why)) {
            state.SkipWithError(why.c_str());
            return false;
        }
        setenv("DISPLAY", g_xvfb->display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    return !g_xvfb->display().empty();
}

class Fps : public Component {
  public:
    void OnGUI() override {
        GUI::Label(
            Rect(Screen::width * 0.9f, Screen::height * 0.02f, Screen::width * 0.1f, Screen::height * 0.1f),
            "60");
    }
};

class Orbit : public Component {
  public:
    void Update() override {
        t += Time::deltaTime;
        transform().SetPosition(centre +
                                Vector3(std::sin(t * 3.0f), 0.5f * std::cos(t * 2.0f), -std::cos(t * 3.0f)));
    }
    Vector3 centre{0.0f};
    float t = 0.0f;
};

void Add(World& w, const char* name, MeshRef mesh, const Material& m, Vector3 pos,
         Vector3 scale = Vector3(1.0f), Vector3 euler = Vector3(0.0f)) {
    GameObject& go = w.CreateObject(name);
    go.transform().SetPosition(pos);
    go.transform().SetEulerAngles(euler);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshRenderer>(std::move(mesh), m);
}

void BuildReferenceScene(World& w) {
    GameObject& camObj = w.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.transform().SetPosition({0.0f, 1.35f, -2.8f});
    Camera& cam = camObj.AddComponent<Camera>();
    cam.fieldOfView = 2.0f * std::atan(1.35f / 2.8f) * Mathf::Rad2Deg;
    cam.backgroundColor = Color(0.45f, 0.65f, 0.9f, 1.0f);
    GameObject& sun = w.CreateObject("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>();

    auto grass = Mesh::Plane({80.0f, 80.0f}, 8);
    Add(w, "Pitch", grass, Material(Color(0.2f, 0.55f, 0.2f, 1.0f)), {0.0f, 0.0f, 30.0f});
    for (int i = 0; i < 8; ++i) {
        Add(w, "Stripe", Mesh::Plane({80.0f, 4.0f}), Material(Color(0.25f, 0.6f, 0.25f, 1.0f)),
            {0.0f, 0.002f, 2.0f + 8.0f * static_cast<float>(i)});
    }
    auto post = Mesh::Cylinder(0.06f, 2.44f, 16);
    Material white(Color(0.95f, 0.95f, 0.95f, 1.0f));
    Add(w, "Left post", post, white, {-2.16f, 1.22f, 0.0f});
    Add(w, "Right post", post, white, {2.16f, 1.22f, 0.0f});
    Add(w, "Crossbar", post, white, {0.0f, 2.44f, 0.0f}, {1.0f, 1.8f, 1.0f}, {0.0f, 0.0f, 90.0f});
    Material net(Color(1.0f, 1.0f, 1.0f, 0.35f), ShaderKind::Transparent);
    net.doubleSided = true;
    Add(w, "Net back", Mesh::Quad({4.4f, 2.5f}), net, {0.0f, 1.25f, 1.2f});
    Add(w, "Net left", Mesh::Quad({1.2f, 2.5f}), net, {-2.2f, 1.25f, 0.6f}, Vector3(1.0f),
        {0.0f, 90.0f, 0.0f});
    Add(w, "Net right", Mesh::Quad({1.2f, 2.5f}), net, {2.2f, 1.25f, 0.6f}, Vector3(1.0f),
        {0.0f, 90.0f, 0.0f});
    Add(w, "Kicker body", Mesh::Capsule(0.25f, 1.2f, 16), Material(Color(0.8f, 0.1f, 0.1f, 1.0f)),
        {0.6f, 0.9f, 12.0f});
    Add(w, "Kicker head", Mesh::Sphere(0.13f, 16), Material(Color(0.9f, 0.7f, 0.55f, 1.0f)),
        {0.6f, 1.65f, 12.0f});
    Add(w, "Glove L", Mesh::Box({0.22f, 0.3f, 0.08f}), Material(Color(0.1f, 0.3f, 0.9f, 1.0f)),
        {-0.15f, 1.2f, 0.0f});
    Add(w, "Glove R", Mesh::Box({0.22f, 0.3f, 0.08f}), Material(Color(0.1f, 0.3f, 0.9f, 1.0f)),
        {0.15f, 1.2f, 0.0f});
    Add(w, "Glove shadow", Mesh::Plane({0.6f, 0.3f}),
        Material(Color(0.0f, 0.0f, 0.0f, 0.4f), ShaderKind::Transparent), {0.0f, 0.003f, 0.0f});

    auto ball = Mesh::Sphere(0.11f, 24);
    for (int i = 0; i < 3; ++i) {
        GameObject& b = w.CreateObject("Ball");
        b.AddComponent<MeshRenderer>(ball, Material(Color(1.0f)));
        Orbit& o = b.AddComponent<Orbit>();
        o.centre = Vector3(-1.0f + static_cast<float>(i), 1.2f, 4.0f + 2.0f * static_cast<float>(i));
        o.t = static_cast<float>(i);
        TrailRenderer& t = b.AddComponent<TrailRenderer>();
        t.SetMaterial(Material(Color(1.0f, 0.6f, 0.1f, 1.0f), ShaderKind::Additive));
        t.time = 0.4f;
        t.startWidth = 0.2f;
        t.colorGradient = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
        w.BeginBuild();
        GameObject& fx = w.CreateObject("Fire", &b.transform());
        ParticleSystem& ps =
            ParticleSystem::AddTo(fx, Material(Color(1.0f, 0.5f, 0.1f, 1.0f), ShaderKind::Additive));
        ps.simulationSpace = SimulationSpace::World;
        ps.rateOverTime = 80.0f;
        ps.startLifetime = MinMax(0.3f, 0.6f);
        ps.startSpeed = 0.3f;
        ps.startSize = MinMax(0.1f, 0.25f);
        ps.endSizeMultiplier = 0.2f;
        w.EndBuild();
    }

    GameObject& ui = w.CreateObject("UI Root");
    ui.AddComponent<UIRoot>();
    const char* texts[] = {"Score 1250", "3", "Coins 420", "Level 7", "Great Save", "3  X  COMBO"};
    for (int i = 0; i < 6; ++i) {
        GameObject& l = w.CreateObject("Label", &ui.transform());
        l.transform().SetLocalPosition({-450.0f + 180.0f * static_cast<float>(i), 320.0f - 40.0f * (i % 2),
                                       0.0f});
        UILabel& label = l.AddComponent<UILabel>();
        label.text = texts[i];
        label.fontSize = 36;
        label.width = 300;
        label.height = 50;
        label.effect = UILabelEffect::Outline;
        label.depth = 2;
    }
    for (int i = 0; i < 4; ++i) {
        GameObject& s = w.CreateObject("Button", &ui.transform());
        s.transform().SetLocalPosition({-540.0f + 360.0f * static_cast<float>(i), -300.0f, 0.0f});
        UISprite& sprite = s.AddComponent<UISprite>();
        sprite.kind = UISpriteKind::Rounded;
        sprite.width = 200;
        sprite.height = 80;
        sprite.color = Color(0.1f, 0.2f, 0.6f, 0.8f);
    }
    w.CreateObject("FPS").AddComponent<Fps>();
}

// Marks on the frame's timeline, one subsystem at each end of the subsystem list (the App runs
// their hooks in creation order), so the phases between them can be told apart:
// fixed steps of the subsystems are physics, Render and EndFrame of the window are drawing, and
// the rest of the frame (world updates, timers, tweens, GUI, destroys) is game logic.
struct Probe : Subsystem {
    explicit Probe(App&) {}
    std::function<void(int)> mark = [](int) {};
    void BeginFrame() override { mark(0); }
    void FixedStep(float) override { mark(1); }
    void Render() override { mark(2); }
    void EndFrame() override { mark(3); }
};
struct FirstProbe : Probe {
    using Probe::Probe;
};
struct AfterWindowProbe : Probe {
    using Probe::Probe;
};
struct LastProbe : Probe {
    using Probe::Probe;
};

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// All threads of this process: the rasteriser's threads do most of the drawing.
double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// The X server's user + system time, which takes each finished frame from the driver.
double ServerCpu() {
    if (!g_xvfb || g_xvfb->pid() <= 0) return 0.0;
    std::ifstream in("/proc/" + std::to_string(g_xvfb->pid()) + "/stat");
    std::string line;
    std::getline(in, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(line.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Phases {
    double frame = 0, physics = 0, render = 0;
    double t[3][4] = {};  // last mark of each probe per hook
    double fixedStart = 0;
};

void StartRound(App& app) {
    app.RunSeconds(0.8);  // the main menu flies in
    for (const auto& go : World::Current().objects()) {
        if (!go->activeInHierarchy() || !go->GetComponent<BtnArcade>()) continue;
        UIRoot* root = UIRoot::For(*go);
        if (!root) break;
        const auto* element = go->GetComponent<UIElementControl>();
        const Vector2 at = root->WorldToScreen(element ? element->originalPos() : go->transform().position());
        Input::MoveMouse(at.x, at.y);
        Input::SetMouseButton(0, true);
        app.Frame();
        Input::SetMouseButton(0, false);
        app.Frame();
        return;
    }
}

// The floor of a frame on this machine: a clear and three small unlit triangles, through the same
// window, renderer and present as the other scenes.
void BuildTrivialScene(World& w) {
    GameObject& camObj = w.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.transform().SetPosition({0.0f, 0.0f, -3.0f});
    Camera& cam = camObj.AddComponent<Camera>();
    cam.backgroundColor = Color(0.45f, 0.65f, 0.9f, 1.0f);
    auto tris = std::make_shared<Mesh>();
    for (int i = 0; i < 3; ++i) {
        const float x = -0.8f + 0.8f * static_cast<float>(i);
        for (Vector3 v :
             {Vector3(x - 0.2f, -0.2f, 0.0f), Vector3(x, 0.2f, 0.0f), Vector3(x + 0.2f, -0.2f, 0.0f)}) {
            tris->indices.push_back(static_cast<uint32_t>(tris->vertices.size()));
            tris->vertices.push_back(v);
            tris->normals.push_back(Vector3(0.0f, 0.0f, -1.0f));
            tris->uv.push_back(Vector2(0.0f));
        }
    }
    tris->RecalculateBounds();
    Material m(Color(1.0f, 0.8f, 0.2f, 1.0f), ShaderKind::Unlit);
    m.doubleSided = true;
    Add(w, "Triangles", tris, m, Vector3(0.0f));
}

enum class SceneKind { Trivial, Reference, Game };

// fullRedraw: every frame drawn in full, as a window without a kept canvas does.
void RunWindowed(benchmark::State& state, SceneKind kind, bool fullRedraw = false) {
    const bool gameScene = kind == SceneKind::Game;
    if (!EnsureDisplay(state)) return;
    auto dir = test::MakeTempDir("bench-render");
    {
        AppOptions options = test::TestOptions(dir);
        options.width = static_cast<int>(state.range(0));
        options.height = static_cast<int>(state.range(1));
        App app(options);
        Phases ph;
        auto& first = app.Get<FirstProbe>();
        Window& window = app.Get<Window>();
        window.MeasureFrameTiming(true);
        auto& afterWindow = app.Get<AfterWindowProbe>();
        WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.vsync = false;
        std::string error;
        if (!window.Open(wo, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (gameScene) {
            if (!SceneManager::IsRegistered("Game")) {
                state.SkipWithError("no Game scene registered yet");
                return;
            }
            SceneManager::LoadScene("Game");
            app.Frame();
            StartRound(app);
        } else if (kind == SceneKind::Reference) {
            BuildReferenceScene(app.world());
        } else {
            BuildTrivialScene(app.world());
        }
        if (fullRedraw && window.renderer()) window.renderer()->SetFullRedraw(true);
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        app.RunFrames(30);  // uploads, text and the first particles
        // The frame the figures start from, saved for comparing the look before and after a change
        // (the app's clock is virtual, so the same build gives the same picture every run).
        if (const char* shots = std::getenv("SAFEHANDS_BENCH_SHOTS")) {
            const char* names[] = {"trivial", "reference", "game"};
            const std::string stem = std::string(names[static_cast<int>(kind)]) + "-" +
                                     std::to_string(options.width) + "x" + std::to_string(options.height);
            window.SaveScreenshot(std::filesystem::path(shots) / (stem + ".png"));
            app.Frame();
            // Later in the round too: a ball in flight, the crowd in mid-hop.
            for (int i = 1; gameScene && i <= 4; ++i) {
                app.RunFrames(23);
                window.SaveScreenshot(std::filesystem::path(shots) /
                                      (stem + "-" + std::to_string(i) + ".png"));
                app.Frame();
            }
        }
        // Created now, after every subsystem the scene asked for, so it runs last.
        auto& last = app.Get<LastProbe>();
        first.mark = [&](int hook) {
            ph.t[0][hook] = Now();
            if (hook == 1) ph.fixedStart = ph.t[0][1];
        };
        afterWindow.mark = [&](int hook) {
            ph.t[1][hook] = Now();
            if (hook == 2) ph.render += ph.t[1][2] - ph.t[0][2];
            if (hook == 3) ph.render += ph.t[1][3] - ph.t[0][3];
        };
        last.mark = [&](int hook) {
            ph.t[2][hook] = Now();
            if (hook == 1) ph.physics += ph.t[2][1] - ph.t[0][1];
        };
        double world = 0, ui = 0, gui = 0, replay = 0, present = 0, damaged = 0, issued = 0, passes = 0;
        glFinish();
        CALLGRIND_TOGGLE_COLLECT;
        const double cpu0 = ProcessCpu(), server0 = ServerCpu();
        for (auto _ : state) {
            const double start = Now();
            app.Frame();
            glFinish();  // count the frame as drawn, not only queued
            ph.frame += Now() - start;
            const Window::FrameTiming& ft = window.lastFrameTiming();
            world += ft.world;
            ui += ft.ui;
            gui += ft.gui;
            replay += ft.replay;
            present += ft.present;
            if (const GLRenderer* r = window.renderer()) {
                damaged += r->damagedFraction();
                issued += r->issuedDraws();
                passes += r->passes();
            }
        }
        CALLGRIND_TOGGLE_COLLECT;
        const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        const double ms = 1000.0 / n;
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draw_calls"] = window.renderer() ? window.renderer()->drawCalls() : 0;
        state.counters["logic_ms"] = (ph.frame - ph.physics - ph.render) * ms;
        state.counters["physics_ms"] = ph.physics * ms;
        state.counters["render_ms"] = ph.render * ms;
        state.counters["draw_world_ms"] = world * ms;
        state.counters["draw_ui_ms"] = (ui + gui) * ms;
        // Recording the frame is in draw_world_ms and draw_ui_ms; sending what changed to the driver here.
        state.counters["replay_ms"] = replay * ms;
        state.counters["damaged_pixels_pct"] = damaged * 100.0 / n;
        state.counters["issued_draws"] = issued / n;
        state.counters["passes"] = passes / n;
        state.counters["present_ms"] = present * ms;
        state.counters["cpu_all_threads_ms"] = (ProcessCpu() - cpu0) * ms;
        state.counters["xserver_ms"] = (ServerCpu() - server0) * ms;
        first.mark = afterWindow.mark = last.mark = [](int) {};
    }
    std::filesystem::remove_all(dir);
}

void BM_TrivialFrame(benchmark::State& state) {
    RunWindowed(state, SceneKind::Trivial);
}
// The old floor: the same frame drawn in full every time, what a frame that changes everywhere costs
// at the least.
void BM_TrivialFrameFullRedraw(benchmark::State& state) {
    RunWindowed(state, SceneKind::Trivial, true);
}
void BM_ReferenceScene(benchmark::State& state) {
    RunWindowed(state, SceneKind::Reference);
}
void BM_GameScene(benchmark::State& state) {
    RunWindowed(state, SceneKind::Game);
}

// A fixed number of frames, for counting instructions.
void Frames(benchmark::internal::Benchmark* b) {
    const char* v = std::getenv("SAFEHANDS_BENCH_FRAMES");
    const long n = v ? std::strtol(v, nullptr, 10) : 0;
    if (n > 0) b->Iterations(n);
}

// Both window sizes, in milliseconds of wall time (the counters carry the CPU figures).
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(Frames);
}

BENCHMARK(BM_TrivialFrame)->Apply(Sizes);
BENCHMARK(BM_TrivialFrameFullRedraw)->Apply(Sizes);
BENCHMARK(BM_ReferenceScene)->Apply(Sizes);
BENCHMARK(BM_GameScene)->Apply(Sizes);

}  // namespace
}  // namespace sh

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete sh::g_xvfb;
    return 0;
}
