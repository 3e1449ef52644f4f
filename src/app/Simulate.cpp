// `safehands simulate`: one round played headless by a keeper bot through the real input path.
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/BatchSimulate.h"
#include "app/Commands.h"
#include "app/Flow.h"
#include "app/ScratchFolder.h"
#include "ball/Soccer.h"
#include "platform/engine/App.h"
#include "platform/engine/DataFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/localization/AssetPath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/SqliteFile.h"
#include "platform/render/Camera.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Analytics.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/LevelManager.h"
#include "scenes/AdsScene.h"
#include "scenes/GameScene.h"

namespace sh {
namespace {

enum class KeeperKind { None, Perfect, Human };

constexpr double kMaxSeconds = 86400.0, kMinFps = 10.0, kMaxFps = 1000.0;

struct SimOptions {
    GameMode mode = GameMode::Arcade;
    KeeperKind keeper = KeeperKind::Human;
    double seconds = 300.0;
    std::optional<int> level;
    std::optional<int> maxLives;
    double fps = 60.0;
    std::string trace;
    std::optional<int32_t> seed;
    std::filesystem::path dataDir;
    bool adverts = true;
};

// The real time a player spends on the logo and the menus before a round: 5 to 35 s, drawn from the
// seed. Endless seeds its kicks from the real-time clock, which would otherwise read the same for
// every seed; a seed of its own keeps each run repeatable and leaves the engine's stream alone.
double SecondsBeforeTheRound(int32_t seed) {
    uint64_t x = static_cast<uint32_t>(seed) + 0x9E3779B97F4A7C15ull;  // splitmix64
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return 5.0 + static_cast<double>(x % 30000) / 1000.0;
}

const char* KeeperName(KeeperKind k) {
    return k == KeeperKind::None ? "none" : k == KeeperKind::Perfect ? "perfect" : "human";
}

// How a ball's flight ended, as seen from outside; a later goal overrides a block or an out.
enum class End { None, Hold, Block, Goal, Out };
const char* EndName(End e) {
    switch (e) {
        case End::Hold:
            return "hold";
        case End::Block:
            return "block";
        case End::Goal:
            return "goal";
        case End::Out:
            return "out";
        case End::None:
            break;
    }
    return "none";
}

// Rides on a ball to see its contacts after the ball itself has handled them.
class BallWatcher : public Component {
  public:
    int id = 0;
    bool kicked = false;
    End end = End::None;
    BallState lastState = BallState::Static;
    bool reported = false;
    std::function<void(BallWatcher&)> onKick, onEnd;

    std::optional<Vector2> cross, glovesAtCross;
    Handle<Soccer> soccer;  // the ball it rides on, found once

    // The bot's view of the ball: when it first saw it fly, and its last prediction with the state
    // it was made from (the ball keeps its state between physics steps, and so does the answer).
    std::optional<double> firstSeen;
    struct Prediction {
        Vector3 p{0.0f}, v{0.0f}, a{0.0f};
        bool crosses = false;
        float t = 0.0f;
        Vector3 at{0.0f};
    };
    std::optional<Prediction> prediction;

    void LateUpdate() override {
        Soccer* ball = soccer.get();
        // Where the ball crossed the goal line, and where the gloves were then.
        if (kicked && !cross && transform().position().z <= 0.0f) {
            Vector3 p = transform().position();
            cross = Vector2(p.x, p.y);
            if (GameObject* g = GameObject::FindWithTag("Gloves")) {
                Vector3 gp = g->transform().position();
                glovesAtCross = Vector2(gp.x, gp.y);
            }
        }
        if (!kicked && ball && ball->CurrentState() != BallState::Static &&
            ball->Kind() != BallKind::Static) {
            kicked = true;
            if (onKick) onKick(*this);
        }
        Observe();
    }
    void OnDestroy() override {
        if (onEnd) onEnd(*this);
    }

    void OnCollisionEnter(const Collision& c) override {
        Soccer* ball = soccer.get();
        if (ball && c.collider && c.collider->gameObject().CompareTag("Gloves") &&
            lastState == BallState::Moving && ball->CurrentState() == BallState::Out && end != End::Goal) {
            end = End::Block;
        }
        Observe();
    }
    void OnTriggerEnter(Collider& other) override {
        Soccer* ball = soccer.get();
        if (!ball) return;
        if (other.gameObject().CompareTag("Goal"))
            end = End::Goal;
        else if (other.gameObject().CompareTag("GoalHolder") && ball->CurrentState() == BallState::Hold &&
                 end != End::Goal)
            end = End::Hold;
        else if (other.gameObject().CompareTag("Out") && end == End::None)
            end = End::Out;
        Observe();
    }
    void Observe() {
        if (Soccer* ball = soccer.get()) lastState = ball->CurrentState();
    }
};

// A ball the bot watches, with its parts as GetComponent answers them; asked again only when some
// object's components changed (GetComponent's own answers last exactly as long).
struct WatchedBall {
    Handle<GameObject> go;
    uint64_t partsOf = 0;  // GameObject::componentsGeneration() when the parts were asked
    Soccer* ball = nullptr;
    Rigidbody* body = nullptr;
    BallWatcher* watcher = nullptr;
    ConstantForce* force = nullptr;

    void Refresh(const GameObject& object) {
        const uint64_t now = GameObject::componentsGeneration();
        if (partsOf == now) return;
        partsOf = now;
        ball = object.GetComponent<Soccer>();
        body = object.GetComponent<Rigidbody>();
        watcher = object.GetComponent<BallWatcher>();
        force = object.GetComponent<ConstantForce>();
    }
};

// Moves the mouse to where the chosen ball will cross the goal line.
class KeeperBot {
  public:
    KeeperBot(KeeperKind kind, uint32_t seed, std::vector<WatchedBall>& balls)
        : kind_(kind), rng_(seed), balls_(balls) {}

    void Act(double now) {
        if (kind_ == KeeperKind::None) return;
        Camera* cam = Camera::main();
        if (!cam) return;
        if (!pressed_) {
            Input::SetMouseButton(0, true);
            pressed_ = true;
        }
        std::optional<Vector3> target = Predict(now);
        if (!target) return;
        Vector3 goal = *target;
        if (kind_ == KeeperKind::Human) {
            // Hand speed is limited and the aim is a little off, with a fresh error per ball.
            Vector3 aim = goal + aimError_;
            float dt = static_cast<float>(Time::unscaledDeltaTime);
            Vector3 step = aim - hand_;
            float maxStep = kHandSpeed * dt;
            if (glm::length(step) > maxStep) step *= maxStep / glm::length(step);
            hand_ += step;
            goal = hand_;
        }
        Vector3 screen = cam->WorldToScreenPoint(Vector3(goal.x, goal.y, 0.0f));
        Input::MoveMouse(screen.x, screen.y);
    }

  private:
    static constexpr float kHandSpeed = 5.0f;  // metres per second across the goal mouth
    static constexpr double kReaction = 0.25;  // seconds before a kicked ball is seen
    static constexpr float kAimError = 0.12f;  // metres, standard deviation

    std::optional<Vector3> Predict(double now) {
        std::optional<Vector3> best;
        float bestTime = 1e9f;
        for (WatchedBall& seen : balls_) {
            GameObject* go = seen.go.get();
            if (!go || !go->activeInHierarchy() || !go->CompareTag("Soccer")) continue;
            seen.Refresh(*go);
            Soccer* ball = seen.ball;
            Rigidbody* body = seen.body;
            if (!ball || !body || ball->CurrentState() != BallState::Moving || ball->IsFake()) continue;
            BallWatcher* w = seen.watcher;
            if (kind_ == KeeperKind::Human && w) {
                if (!w->firstSeen) w->firstSeen = now;
                if (now - *w->firstSeen < kReaction) continue;
                if (w->id != aimedAt_) {
                    aimedAt_ = w->id;
                    std::normal_distribution<float> n(0.0f, kAimError);
                    aimError_ = Vector3(n(rng_), n(rng_), 0.0f);
                }
            }
            Vector3 p = go->transform().position();
            Vector3 v = body->velocity();
            if (v.z >= -0.5f) continue;  // not coming at the goal
            ConstantForce* cf = seen.force;
            Vector3 a(0.0f, -9.81f, 0.0f);
            if (cf) a += cf->force / body->mass;
            const BallWatcher::Prediction& guess = Flight(w, p, v, a);
            if (!guess.crosses) continue;
            if (guess.t < bestTime) {
                bestTime = guess.t;
                best = guess.at;
            }
        }
        return best;
    }

    // Where and when a ball from p at v, pushed by a, crosses the goal line, if within 3 s.
    // The three axes step together in one register: lane by lane the very sums and products of a
    // step of vectors, so the answer is the same to the bit, in fewer instructions.
    static BallWatcher::Prediction Fly(const Vector3& p0, const Vector3& v0, const Vector3& a) {
        using Lanes = float __attribute__((vector_size(16)));
        BallWatcher::Prediction out{p0, v0, a};
        const float dt = 0.01f;
        const Lanes step = {a.x * dt, a.y * dt, a.z * dt, 0.0f};
        const Lanes dts = {dt, dt, dt, dt};
        Lanes p = {p0.x, p0.y, p0.z, 0.0f}, v = {v0.x, v0.y, v0.z, 0.0f};
        float t = 0.0f;
        while (p[2] > 0.0f && t < 3.0f) {
            v += step;
            p += v * dts;
            t += dt;
        }
        out.crosses = !(p[2] > 0.0f);
        out.t = t;
        out.at = Vector3(p[0], p[1], p[2]);
        return out;
    }

    static bool Same(const Vector3& x, const Vector3& y) { return std::memcmp(&x, &y, sizeof x) == 0; }

    // The flight again only when the ball's state changed since the watcher's last prediction.
    const BallWatcher::Prediction& Flight(BallWatcher* w, const Vector3& p, const Vector3& v,
                                          const Vector3& a) {
        if (!w) {
            scratch_ = Fly(p, v, a);
            return scratch_;
        }
        auto& known = w->prediction;
        if (!known || !Same(known->p, p) || !Same(known->v, v) || !Same(known->a, a)) known = Fly(p, v, a);
        return *known;
    }

    BallWatcher::Prediction scratch_;
    KeeperKind kind_;
    std::mt19937 rng_;
    bool pressed_ = false;
    Vector3 hand_{0.0f, 1.2f, 0.0f};
    Vector3 aimError_{0.0f};
    int aimedAt_ = -1;
    std::vector<WatchedBall>& balls_;  // every ball seen so far, in the order they were made
};

std::optional<int> ParseSimFlags(const std::vector<std::string>& args, SimOptions& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--mode") {
            if (!value(v)) return UsageError("--mode needs arcade or endless");
            if (v == "arcade")
                o.mode = GameMode::Arcade;
            else if (v == "endless")
                o.mode = GameMode::Endless;
            else
                return UsageError("--mode must be arcade or endless, not '" + v + "'");
        } else if (a == "--keeper") {
            if (!value(v)) return UsageError("--keeper needs none, perfect or human");
            if (v == "none")
                o.keeper = KeeperKind::None;
            else if (v == "perfect")
                o.keeper = KeeperKind::Perfect;
            else if (v == "human")
                o.keeper = KeeperKind::Human;
            else
                return UsageError("--keeper must be none, perfect or human, not '" + v + "'");
        } else if (a == "--seconds" || a == "--fps") {
            if (!value(v)) return UsageError(a + " needs a number");
            // A day of play at most; at fewer than 10 frames a second a frame outlasts a kick's wait.
            const bool fps = a == "--fps";
            const double low = fps ? kMinFps : 0.0, high = fps ? kMaxFps : kMaxSeconds;
            auto f = ParseBounded(v, low, high);
            if (!f || *f <= 0.0) {
                return UsageError(a + " must be a number " + (fps ? "from 10" : "above 0") + " up to " +
                                  (fps ? "1000" : "86400 (a day)") + ", not '" + v + "'");
            }
            (fps ? o.fps : o.seconds) = *f;
        } else if (a == "--level" || a == "--max-lives") {
            if (!value(v)) return UsageError(a + " needs a whole number");
            auto n = ParseInt(v);
            if (!n || *n < (a == "--level" ? 0 : 1) || *n > 1000) {
                return UsageError(a + " must be a whole number from " + (a == "--level" ? "0" : "1") +
                                  " to 1000, not '" + v + "'");
            }
            (a == "--level" ? o.level : o.maxLives) = *n;
        } else if (a == "--seed") {
            if (!value(v)) return UsageError("--seed needs a whole number");
            auto n = ParseInt(v);
            if (!n) return UsageError("--seed must be a whole number, not '" + v + "'");
            o.seed = *n;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return UsageError("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--no-adverts") {
            o.adverts = false;
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return UsageError("--trace needs a file name");
            o.trace = v;
        } else {
            return UsageError("simulate: unknown flag '" + a + "'");
        }
    }
    return std::nullopt;
}

constexpr const char* kKickNames[] = {"Normal",    "Banana",   "Thunder", "CornerBall",
                                      "ThreeBall", "RealFake", "Shoe",    "LifeBall"};

std::string KickName(const Soccer& ball) {
    switch (ball.Kind()) {
        case BallKind::Shoe:
            return "Shoe";
        case BallKind::Life:
            return "LifeBall";
        default:
            return ToString(ball.Style());
    }
}

const char* KindName(const Soccer& ball) {
    if (ball.IsFake()) return "fake";
    switch (ball.Kind()) {
        case BallKind::Life:
            return "life";
        case BallKind::Shoe:
            return "shoe";
        case BallKind::Static:
            return "static";
        case BallKind::Ball:
            break;
    }
    return "ball";
}

// Status 1, with the reason on stderr, when the round's results did not all reach the disk: saved
// values still waiting after one more try, a data file refused, or a trace that failed on write.
int SavedStatus(PrefsStore& prefs, std::ofstream& trace, const std::string& traceFile) {
    int status = 0;
    prefs.SetBusyTimeout(1000);
    prefs.Flush();
    if (const size_t lost = prefs.pendingCount(); lost > 0) {
        std::fprintf(stderr,
                     "safehands: %zu saved values could not be written to %s (%s); the file keeps the "
                     "values it had\n",
                     lost, prefs.file().c_str(), prefs.lastWriteError().c_str());
        // Said once: the App's own retry at its end would only fail again.
        prefs.DiscardPending();
        status = 1;
    }
    if (ReportRefusedDataFiles() > 0) status = 1;
    if (trace.is_open()) {
        errno = 0;
        trace.flush();
        const int error = errno;
        if (!trace) {
            std::fprintf(stderr, "safehands: writing the trace file %s failed%s%s\n", traceFile.c_str(),
                         error ? ": " : "", error ? std::strerror(error) : "");
            status = 1;
        }
    }
    return status;
}

}  // namespace

int RunSimulate(const GlobalOptions& global, std::vector<std::string> args) {
    if (FindDataDir().empty()) {
        std::fprintf(
            stderr,
            "safehands: the game's data is missing; reinstall the game, or point SAFEHANDS_ASSETS at "
            "its data folder\n");
        return 1;
    }
    if (auto status = RunBatchIfAsked(global, args)) return *status;
    SimOptions o;
    if (auto status = ParseSimFlags(args, o)) return *status;
    std::ofstream trace;
    if (!o.trace.empty()) {
        // Looked at before the open: a FIFO nobody reads would hold the open for ever.
        if (std::string why; !DataFile::Usable(o.trace, why)) {
            std::fprintf(stderr, "safehands: cannot write the trace file: %s\n", why.c_str());
            return 1;
        }
        trace.open(o.trace);
        if (!trace) {
            std::fprintf(stderr, "safehands: cannot write the trace file %s\n", o.trace.c_str());
            return 1;
        }
    }

    AppOptions appOptions = global.HeadlessAppOptions();
    appOptions.frameSeconds = 1.0 / o.fps;
    if (o.seed) appOptions.seed = o.seed;
    if (!appOptions.seed) appOptions.seed = 1;
    const int32_t seed = *appOptions.seed;
    appOptions.clockStartSeconds = SecondsBeforeTheRound(seed);
    appOptions.simulation = true;
    // Without a folder of its own, a simulation starts from a fresh save and never touches the player's.
    ScratchFolder scratch;  // declared before the App, so it goes after the App has closed its files
    std::unique_ptr<DataFolderLock> lock;
    if (!o.dataDir.empty() || !global.dataDir.empty()) {
        appOptions.dataDir = o.dataDir.empty() ? global.dataDir : o.dataDir;
        if (auto status = PrepareDataFolder(appOptions.dataDir)) return *status;
        lock = std::make_unique<DataFolderLock>(appOptions.dataDir);
        if (lock->heldElsewhere()) {
            std::fprintf(stderr,
                         "safehands: %s; a simulation needs the folder to itself (leave out --data-dir "
                         "for a scratch one)\n",
                         lock->error().c_str());
            return 1;
        }
    } else {
        std::string error;
        if (!scratch.Make(std::to_string(seed), error)) {
            std::fprintf(stderr, "safehands: %s\n", error.c_str());
            return 1;
        }
        appOptions.dataDir = scratch.path();
        SqliteFile::SetScratchFolder(scratch.path());
    }
    App app(appOptions);
    AdsSceneOptions::enabled = o.adverts;
    if (o.level) {
        PlayerPrefs::SetInt("CurrentLevel", *o.level);
        PlayerPrefs::SetInt("CurrentEXP", 0);
    }
    if (o.maxLives) PlayerPrefs::SetInt("MaxLives", *o.maxLives);

    const auto wallStart = std::chrono::steady_clock::now();
    SceneManager::LoadScene("Game");
    app.Frame();
    if (!PressModeButton(app, o.mode)) {
        std::fprintf(stderr, "safehands: the Game scene has no %s button\n",
                     o.mode == GameMode::Arcade ? "Arcade" : "Endless");
        return 1;
    }
    if (const std::string why = WhatKeptTheRoundFromStarting(); !why.empty()) {
        std::fprintf(stderr, "safehands: the round did not start: %s\n", why.c_str());
        return 1;
    }

    std::vector<WatchedBall> balls;
    KeeperBot bot(o.keeper, static_cast<uint32_t>(seed), balls);
    std::map<std::string, int> kicks;
    // Every kind has its entry from the start, so the first kick of a kind adds nothing to the map.
    for (const char* name : kKickNames) kicks[name] = 0;
    int catches = 0, blocks = 0, goals = 0, outs = 0, nextId = 0;
    long frames = 0;
    const double safety = o.seconds * 4.0 + 120.0;  // level-up banners and pauses add real time
    std::string ended = "time";

    auto onEnd = [&](BallWatcher& w) {
        if (w.reported || !w.kicked) return;
        w.reported = true;
        switch (w.end) {
            case End::Hold:
                ++catches;
                break;
            case End::Block:
                ++blocks;
                break;
            case End::Goal:
                ++goals;
                break;
            case End::Out:
                ++outs;
                break;
            case End::None:
                break;
        }
        if (trace) {
            nlohmann::json line{{"t", GameManager::playingTime}, {"id", w.id}, {"end", EndName(w.end)}};
            if (w.cross) line["cross"] = {w.cross->x, w.cross->y};
            if (w.glovesAtCross) line["gloves"] = {w.glovesAtCross->x, w.glovesAtCross->y};
            trace << line.dump() << '\n';
        }
    };
    auto onKick = [&](BallWatcher& w) {
        Soccer* ball = w.GetComponent<Soccer>();
        ++kicks[KickName(*ball)];
        if (!trace) return;
        Vector3 d = ball->KickDirection();
        trace << nlohmann::json{{"t", GameManager::playingTime},       {"id", w.id},
                                {"level", LevelManager::CurrentLevel}, {"lives", DataManager::lives},
                                {"style", ToString(ball->Style())},    {"kind", KindName(*ball)},
                                {"force", ball->KickForce()},          {"dir", {d.x, d.y, d.z}},
                                {"banana", ball->BananaForce()}}
                     .dump()
              << '\n';
    };

    std::vector<Soccer*> fresh;
    uint64_t seenComponents = 0;
    while (GameManager::playingTime < o.seconds && Time::unscaledTime < safety) {
        bot.Act(Time::unscaledTime);
        app.Frame();
        ++frames;
        // Every new ball gets a watcher that reports its kick and its end. Without a new component
        // anywhere there is no new ball to look for.
        if (GameObject::componentsGeneration() != seenComponents) {
            fresh.clear();
            for (const auto& go : app.world().objects()) {
                if (!go->CompareTag("Soccer") || go->isDestroying()) continue;
                Soccer* ball = go->GetComponent<Soccer>();
                if (ball && !go->GetComponent<BallWatcher>()) fresh.push_back(ball);
            }
            for (Soccer* ball : fresh) {
                auto& w = ball->gameObject().AddComponent<BallWatcher>();
                w.soccer = ball;
                w.id = nextId++;
                // By reference: a copy of the lambda would go to the heap for every ball.
                w.onKick = std::ref(onKick);
                w.onEnd = std::ref(onEnd);
                w.Observe();
                balls.push_back({&ball->gameObject()});
            }
            std::erase_if(balls, [](const WatchedBall& b) { return !b.go; });
            seenComponents = GameObject::componentsGeneration();
        }
        if (simulateFrameHook) simulateFrameHook(frames);
        if (GameManager::currentState == GameState::Over) {
            ended = "over";
            break;
        }
    }
    // Balls still in flight end as they are.
    for (const auto& go : app.world().objects()) {
        if (BallWatcher* w = go->GetComponent<BallWatcher>()) {
            w->onEnd = nullptr;
            w->onKick = nullptr;
            onEnd(*w);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    nlohmann::json kickJson = nlohmann::json::object();
    for (const char* name : kKickNames) {
        kickJson[name] = kicks.count(name) ? kicks[name] : 0;
    }
    nlohmann::json out{{"mode", o.mode == GameMode::Arcade ? "arcade" : "endless"},
                       {"keeper", KeeperName(o.keeper)},
                       {"seed", seed},
                       {"play_seconds", GameManager::playingTime},
                       {"frames", frames},
                       {"wall_seconds", wall},
                       {"speed", wall > 0 ? GameManager::playingTime / wall : 0.0},
                       {"ended", ended},
                       {"kicks", kickJson},
                       {"catches", catches},
                       {"blocks", blocks},
                       {"goals", goals},
                       {"outs", outs},
                       {"score", DataManager::score},
                       {"collected_coins", DataManager::collectedCoins},
                       {"total_coins", DataManager::totalCoins},
                       {"lives", DataManager::lives},
                       {"level", LevelManager::CurrentLevel},
                       {"exp", LevelManager::CurrentEXP}};
    // Headless, every advert closes by itself after its length.
    const AdMediation* ads = app.Find<AdMediation>();
    out["adverts"] = {{"full_screen_shown", ads ? ads->fullScreenShown() : 0},
                      {"videos_shown", ads ? ads->videosShown() : 0},
                      {"rewards_granted", Analytics::CountDesignEvents("FinishedDoubleRewardWatchVideo") +
                                              Analytics::CountDesignEvents("FinishedWatchRewardVideo")}};
    std::printf("%s\n", out.dump(2).c_str());
    std::fflush(stdout);
    return SavedStatus(app.Get<PrefsStore>(), trace, o.trace);
}

}  // namespace sh
