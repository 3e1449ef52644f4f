#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Recycling.h"
#include "platform/render/Renderer.h"

namespace sh {

class GameObject;

// A value picked uniformly between two ends for each new particle (equal ends: a constant).
struct MinMax {
    float min = 0.0f;
    float max = 0.0f;
    constexpr MinMax() = default;
    constexpr MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally as a number
    constexpr MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 0;
};

enum class ParticleShape { Cone, Sphere, Point };
enum class SimulationSpace { Local, World };

struct Particle {
    Vector3 position{0.0f};  // world or local, by the system's simulation space
    Vector3 velocity{0.0f};
    Color startColor{1.0f};
    Color color{1.0f};
    float startSize = 1.0f;
    float size = 1.0f;
    float lifetime = 1.0f;
    float age = 0.0f;
    float rotation = 0.0f;  // degrees, about the view axis
};

// Emits and moves particles on scaled time; ParticleSystemRenderer on the same object draws them.
// It keeps its own random generator so effects never shift the game's random sequence.
class ParticleSystem : public Component {
  public:
    // Main module.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    MinMax startLifetime{5.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{1.0f};
    MinMax startRotation{0.0f};
    Color startColor{1.0f};
    Color startColorMax{1.0f};  // each particle takes a colour between startColor and this one
    float gravityModifier = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    // Emission.
    float rateOverTime = 10.0f;
    RecycledVector<ParticleBurst> bursts;  // kept blocks: a burst effect made per hit costs no heap
    // Shape: the cone opens around the object's forward axis (+z).
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25.0f;  // cone half-angle, degrees
    float radius = 1.0f;
    // Over lifetime: size and colour go from start to start × these at the end of life.
    float endSizeMultiplier = 1.0f;
    Color endColorMultiplier{1.0f};
    float drag = 0.0f;

    void Play();
    void Stop(bool clear = false);  // emission stops; live particles run out unless cleared
    void Clear();
    void Emit(int count);
    // Advances by `seconds` as if that much scaled time had passed (also used by Update).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const RecycledVector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }  // seconds into the current cycle

    void Awake() override;
    void Update() override;

    // Adds a particle system with its renderer (and the given material) to an object.
    static ParticleSystem& AddTo(GameObject& object, const Material& material);
    static void ResetStatics();

  private:
    void EmitOne();
    float RandomUnit();  // [0, 1)
    float Pick(const MinMax& r) { return r.min + (r.max - r.min) * RandomUnit(); }

    RecycledVector<Particle> particles_;  // kept blocks: an effect made per goal reuses the last one's
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t rng_ = 0;
    static constexpr uint32_t kFirstSeed = 0x9e3779b9u;
    static inline uint32_t seedCounter_ = kFirstSeed;
};

// Draws the particles of the system on its object as camera-facing squares.
class ParticleSystemRenderer : public Renderer {
  public:
    ParticleSystem* system() const;
};

}  // namespace sh
