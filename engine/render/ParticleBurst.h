#pragma once

#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderSystem;

// One particle, in world space.
struct Particle {
    Vec3 position;
    Vec3 velocity;
    Quat spin;
    float age = 0;
    float life = 1;
};

// Small glowing cubes for explosions and fire. A burst throws `count` particles out at once;
// with `loop` it emits `count` particles every `lifetime` seconds and sends them upwards, as
// fire does, until stopped. Particles shrink and fade over their life. Game time drives them,
// so a paused game freezes them; headless runs step them too, so tests can see them. Each
// burst keeps its particles in a pool of fixed size (its own `count` per lifetime, at most
// kMaxParticles) that a burst in flight reuses; the display settings' effectsDetail thins
// what is emitted. The renderer draws all bursts in one instanced call and leaves out those
// whose sphere is out of view.
class ParticleBurst : public Component {
public:
    int count = 30;
    float lifetime = 1;  // seconds a particle lives
    float speed = 4;     // metres per second at the start
    float size = 0.3f;   // metres across at the start
    Color color{1, 0.55f, 0.1f, 1};
    bool loop = false;
    bool playOnAwake = true;
    // Starts afresh each time it is switched on (dropping what an earlier burst left frozen),
    // for effects that are shown again and again; it then ignores playOnAwake.
    bool playOnEnable = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Starts a burst (or starts emitting, with `loop`); a burst in flight gets more particles.
    void Play();
    // Stops emitting; particles in flight live out their life.
    void Stop();
    // Particles are in flight or still to come.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // A sphere holding every live particle (radius 0 without any), as of the last update or
    // emission.
    Vec3 boundsCentre() const { return boundsCentre_; }
    float boundsRadius() const { return boundsRadius_; }

    static constexpr int kMaxParticles = 10000;

    // Size and colour of a particle at this point of its life.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

private:
    void Emit(int n);
    void Bound();
    float Detail() const;  // the display settings' effectsDetail, 0.1 to 1
    float Unit();          // in [0, 1)

    RenderSystem* system_ = nullptr;
    std::vector<Particle> particles_;
    std::minstd_rand random_;
    float emitDebt_ = 0;  // particles owed to a looping emitter
    Vec3 boundsCentre_{0};
    float boundsRadius_ = 0;
    bool emitting_ = false;
};

}  // namespace engine
