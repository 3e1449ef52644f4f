/*
 * Emits particles and moves them on the CPU, keeping them in one unordered array that a renderer
 * on the same object can read. Play arms a cycle, then each Update passes the scaled frame time to
 * Simulate, which first emits from the rate and the bursts and then ages and moves every particle.
 * Emission and motion are separate, so after Stop the remaining particles still run out. All
 * random choices draw on one per-system stream seeded in Awake, so the order of the draws is part
 * of the result.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"

namespace sh {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::ResetStatics() {
    seedCounter_ = kFirstSeed;
}

void ParticleSystem::Awake() {
    // Each system gets its own stream; the counter is reset with the app so runs repeat.
    seedCounter_ = seedCounter_ * 1664525u + 1013904223u;
    // Xorshift never leaves a zero state, so forcing the lowest bit guarantees a stream that
    // moves.
    rng_ = seedCounter_ | 1u;
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 4096)));
    if (playOnAwake) Play();
}

SH_REGISTER_STATICS(&ParticleSystem::ResetStatics);

float ParticleSystem::RandomUnit() {
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result cannot round up to 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // A system that is still emitting ignores the call; one that has stopped emitting starts a new
    // cycle and keeps its live particles.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitDebt_ = 0.0f;
    delayLeft_ = startDelay;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vector3 dir(0, 0, 1);
    Vector3 origin(0.0f);
    switch (shape) {
        case ParticleShape::Cone: {
            float phi = RandomUnit() * 2.0f * std::numbers::pi_v<float>;
            // The square root spreads points evenly over the disc: a draw of 0.25 gives r = 0.5,
            // and the inner half of the radius holds a quarter of the area.
            float r = std::sqrt(RandomUnit());
            Vector2 disc(std::cos(phi) * r, std::sin(phi) * r);
            origin = Vector3(disc * radius, 0.0f);
            // Particles leave the disc tilted outwards, up to `angle` at its rim.
            float tilt = std::tan(std::clamp(angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            dir = glm::normalize(Vector3(disc * tilt, 1.0f));
            break;
        }
        case ParticleShape::Sphere: {
            float z = RandomUnit() * 2.0f - 1.0f;
            float phi = RandomUnit() * 2.0f * std::numbers::pi_v<float>;
            float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = Vector3(s * std::cos(phi), s * std::sin(phi), z);
            // The cube root does the same for volume: a draw of 0.125 lands at half the radius.
            origin = dir * (radius * std::cbrt(RandomUnit()));
            break;
        }
        case ParticleShape::Point:
            break;
    }
    p.velocity = dir * Pick(startSpeed);
    p.position = origin;
    // World particles take the object's pose once, at birth, and do not follow it afterwards.
    // Velocity is only rotated, so the object's position does not leak into it.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(origin);
        p.velocity = t.rotation() * p.velocity;
    }
    // The floor keeps the division of age by lifetime in Simulate finite.
    p.lifetime = std::max(Pick(startLifetime), 1e-3f);
    p.startSize = p.size = Pick(startSize);
    p.rotation = Pick(startRotation);
    float mix = RandomUnit();
    p.startColor = p.color = startColor + (startColorMax - startColor) * mix;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    if (playing_ && emitting_) {
        float active = dt;
        // The delay uses up its share of the step and the rest still emits: 0.1 s of delay in a
        // 0.25 s step leaves 0.15 s.
        if (delayLeft_ > 0.0f) {
            float used = std::min(delayLeft_, active);
            delayLeft_ -= used;
            active -= used;
        }
        while (active > 0.0f && emitting_) {
            // A looping step may cross the end of the cycle but is at most one duration long; a
            // one-shot step is cut at the end.
            float step =
                loop ? std::min(active, std::max(duration, 1e-3f)) : std::min(active, duration - time_);
            float before = time_, after = time_ + step;
            // Fractions of a particle carry over between steps: at 10 per second and 0.03 s steps
            // the debt reaches 1.2 on the fourth step, one particle is emitted and about 0.2
            // remains.
            emitDebt_ += rateOverTime * step;
            int whole = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(whole);
            Emit(whole);
            for (const ParticleBurst& b : bursts) {
                // The interval is half open, so a burst on the boundary between two steps fires in
                // the later one and not in both.
                if (b.time >= before && b.time < after) Emit(b.count);
            }
            time_ = after;
            active -= step;
            if (time_ >= duration) {
                if (loop && duration > 0.0f) {
                    time_ -= duration;
                    for (const ParticleBurst& b : bursts) {
                        if (b.time < time_) Emit(b.count);  // early bursts of the new cycle
                    }
                } else {
                    emitting_ = false;
                }
            }
            if (step <= 0.0f) break;
        }
    }

    Vector3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    if (simulationSpace == SimulationSpace::Local) {
        // Gravity pulls down in the world, whichever way the object is turned.
        gravity = glm::inverse(transform().rotation()) * gravity;
    }
    // Dividing by 1 + drag * dt keeps the factor positive for long steps, so drag slows a particle
    // but never reverses it: drag 2 over 0.5 s halves the speed.
    float damping = drag > 0.0f ? 1.0f / (1.0f + drag * dt) : 1.0f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which makes removal cheap but changes the order.
            // The index stays put so that the moved particle is also updated in this pass.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * damping;
        p.position += p.velocity * dt;
        float t = p.age / p.lifetime;
        p.size = p.startSize * Mathf::LerpUnclamped(1.0f, endSizeMultiplier, t);
        p.color = p.startColor * glm::mix(Color(1.0f), endColorMultiplier, t);
        ++i;
    }
    // A one-shot system is finished once its last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

ParticleSystem& ParticleSystem::AddTo(GameObject& object, const Material& material) {
    auto& renderer = object.AddComponent<ParticleSystemRenderer>();
    renderer.SetMaterial(material);
    return object.AddComponent<ParticleSystem>();
}

ParticleSystem* ParticleSystemRenderer::system() const {
    return GetComponent<ParticleSystem>();
}

}  // namespace sh
