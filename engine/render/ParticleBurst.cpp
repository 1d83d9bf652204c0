#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/DisplaySettings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

constexpr float kBurstGravity = -6.0f;
constexpr float kDrag = 1.5f;  // share of the speed lost per second

}  // namespace

void ParticleBurst::Awake() {
    // Seeded from the world, so a run with the same seed shows the same flames.
    random_.seed(static_cast<unsigned>(world().random().Range(1, INT_MAX)));
    // The pool: what one lifetime of emission holds, so a playing burst does not allocate.
    particles_.reserve(static_cast<std::size_t>(std::clamp(count, 0, kMaxParticles)));
    if (playOnAwake && !playOnEnable) Play();
}

void ParticleBurst::OnEnable() {
    if (auto* system = world().Find<RenderSystem>()) {
        system_ = system;
        system->Add(*this);
    }
    if (playOnEnable) {
        particles_.clear();
        emitDebt_ = 0;
        Play();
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

float ParticleBurst::Detail() const {
    const auto* display = world().Find<DisplaySettings>();
    return display ? std::clamp(display->effectsDetail, 0.1f, 1.0f) : 1.0f;
}

float ParticleBurst::Unit() {
    return static_cast<float>(random_() - random_.min()) /
           static_cast<float>(random_.max() - random_.min() + 1);
}

void ParticleBurst::Emit(int n) {
    // A looping emitter is thinned where its debt grows (see Update); a burst keeps one.
    if (!loop && n > 0) n = std::max(1, static_cast<int>(static_cast<float>(n) * Detail()));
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
            direction = Vec3(r * std::cos(angle), std::abs(z) * 0.8f + 0.2f, r * std::sin(angle));
            direction = glm::normalize(direction);
            p.position = origin;
        }
        p.velocity = direction * speed * (0.5f + 0.5f * Unit());
        p.spin = QuatFromEuler(Vec3(Unit(), Unit(), Unit()) * 360.0f);
        p.life = std::max(lifetime, 0.01f) * (0.7f + 0.3f * Unit());
        particles_.push_back(p);
    }
    Bound();
}

void ParticleBurst::Bound() {
    if (particles_.empty()) {
        boundsCentre_ = transform().position();
        boundsRadius_ = 0;
        return;
    }
    Vec3 low = particles_.front().position, high = low;
    for (const Particle& p : particles_) {
        low = glm::min(low, p.position);
        high = glm::max(high, p.position);
    }
    boundsCentre_ = (low + high) * 0.5f;
    // A particle is never larger than `size`; a spun cube reaches out to its half diagonal.
    boundsRadius_ = glm::length(high - low) * 0.5f + std::abs(size) * 0.87f;
}

void ParticleBurst::Update() {
    float dt = world().time().deltaTime;
    if (emitting_ && loop) {
        emitDebt_ += dt * static_cast<float>(count) * Detail() / std::max(lifetime, 0.01f);
        int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
    } else if (emitting_) {
        emitting_ = false;
    }
    float drag = std::max(0.0f, 1 - kDrag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (!loop) p.velocity.y += kBurstGravity * dt;
        p.velocity *= drag;
        p.position += p.velocity * dt;
        ++i;
    }
    Bound();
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
