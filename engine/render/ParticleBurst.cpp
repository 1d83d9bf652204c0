/*
 * Simulates particles on the CPU: Play adds a whole burst at once or switches on steady emission,
 * and Update then emits what is due, ages, moves and removes particles. They live in world space,
 * so moving the object leaves those in flight behind. While enabled, the component is listed with
 * the world's RenderSystem, if there is one, which turns each particle into a cube through SizeOf
 * and ColorOf.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

constexpr int kMaxParticles = 10000;
constexpr float kBurstGravity = -6.0f;
constexpr float kDrag = 1.5f;  // share of the speed lost per second

}  // namespace

void ParticleBurst::Awake() {
    // Seeded from the world, so a run with the same seed shows the same flames.
    random_.seed(static_cast<unsigned>(world().random().Range(1, INT_MAX)));
    // Must follow the seeding, because Emit draws from random_.
    if (playOnAwake) Play();
}

void ParticleBurst::OnEnable() {
    if (auto* system = world().Find<RenderSystem>()) {
        system_ = system;
        system->Add(*this);
    }
}

void ParticleBurst::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

void ParticleBurst::Play() {
    if (loop) {
        emitting_ = true;
        return;
    }
    // A one-shot burst leaves emitting_ false; isPlaying then depends on its particles alone.
    Emit(count);
}

void ParticleBurst::Stop() {
    emitting_ = false;
    emitDebt_ = 0;
}

float ParticleBurst::Unit() {
    return static_cast<float>(random_() - random_.min()) /
           static_cast<float>(random_.max() - random_.min() + 1);
}

void ParticleBurst::Emit(int n) {
    // Only the room left under the cap is filled: with 9990 particles alive, a burst of 30 adds
    // 10. A zero or negative result adds none.
    n = std::min(n, kMaxParticles - static_cast<int>(particles_.size()));
    Vec3 origin = transform().position();
    for (int i = 0; i < n; ++i) {
        Particle p;
        Vec3 direction;
        if (loop) {
            // Flames rise in a narrow cone from a small disc.
            float angle = Unit() * 6.2831853f;
            float radius = Unit() * size;
            p.position = origin + Vec3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
            direction = glm::normalize(Vec3((Unit() - 0.5f) * 0.5f, 1, (Unit() - 0.5f) * 0.5f));
        } else {
            // Debris flies out in every direction, more of it upwards.
            float z = Unit() * 2 - 1;
            float angle = Unit() * 6.2831853f;
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            // The height is at least 0.2 before normalizing, so debris starts upwards even for a
            // negative z: z = -0.5 gives 0.6.
            direction = Vec3(r * std::cos(angle), std::abs(z) * 0.8f + 0.2f, r * std::sin(angle));
            direction = glm::normalize(direction);
            p.position = origin;
        }
        p.velocity = direction * speed * (0.5f + 0.5f * Unit());
        p.spin = QuatFromEuler(Vec3(Unit(), Unit(), Unit()) * 360.0f);
        // The floor keeps life above zero, since SizeOf and ColorOf divide by it. A lifetime of 1
        // gives lives from 0.7 to 1 second, so a burst thins out gradually.
        p.life = std::max(lifetime, 0.01f) * (0.7f + 0.3f * Unit());
        particles_.push_back(p);
    }
}

void ParticleBurst::Update() {
    float dt = world().time().deltaTime;
    if (emitting_ && loop) {
        // Fractions carry over between frames. With count 30, lifetime 1 and frames of 0.016 s,
        // the debt grows 0.48 a frame: the third frame reaches 1.44, emits one and keeps 0.44.
        emitDebt_ += dt * static_cast<float>(count) / std::max(lifetime, 0.01f);
        int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
    } else if (emitting_) {
        // Reached when loop is switched off during emission; otherwise isPlaying would stay true.
        emitting_ = false;
    }
    // Clamped at zero so a very long frame stops particles instead of reversing them.
    float drag = std::max(0.0f, 1 - kDrag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap, so i stays put to visit it next. Order is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (!loop) p.velocity.y += kBurstGravity * dt;
        p.velocity *= drag;
        p.position += p.velocity * dt;
        ++i;
    }
}

float ParticleBurst::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    return size * (loop ? 1 - 0.7f * t : 1 - t);
}

Color ParticleBurst::ColorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    // Flames darken towards smoke as they rise; debris keeps its colour. Both fade out.
    float shade = loop ? 1 - 0.6f * t : 1;
    return {color.r * shade, color.g * shade, color.b * shade, color.a * (1 - t)};
}

}  // namespace engine
