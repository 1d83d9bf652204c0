#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/input/Key.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Tops up the enemies (objects tagged "Enemy") around its point: while fewer than
// `ObjectCount` exist, one more every `TimeSpawn` seconds, dropped from 20 units up in a square
// of half-width `Radiun` and scaled by 5 to 19.
class Spawner : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> ObjectSpawn;  // enemy template
    float TimeSpawn = 20;                         // seconds between spawns
    float ObjectCount = 0;                        // spawns only while fewer enemies exist
    int Radiun = 0;                               // half-width of the spawn square

    static constexpr float kDropHeight = 20;
    static constexpr int kMinScale = 5;   // included
    static constexpr int kMaxScale = 20;  // excluded

    void Start() override;
    void Update() override;

private:
    float timeSpawnTemp = 0;  // game clock of the last spawn
};

// Throws a copy of an object when a key goes down; the copy goes 10 s later.
class Spawn : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> objectToSpawn;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Key spawnKey = engine::Key::Space;

    static constexpr float kLifetime = 10;  // seconds

    void Update() override;
};

// Fires rockets world-left from a ring of sixteen launch points, in turn, at most once per
// `delay` seconds while the primary pointer button is held.
class TurretController : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> rocket;                    // template with a Rigidbody
    engine::List<engine::Ref<engine::Transform>> rocketSpawn;  // sixteen launch points
    float rocketSpeed = 0;
    float delay = 1;  // seconds between shots

    static constexpr int kLaunchPoints = 16;

    void Update() override;

    int nextLaunchPoint() const { return rocketIndex; }

private:
    void Fire();

    float nextFire = 0;  // seconds since the last shot
    int rocketIndex = 0;
};

// Circles its starting x-y point in the vertical x-y plane (z held at 0).
class Target : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void Start() override;
    void Update() override;

private:
    float Radius = 70;
    float RotateSpeed = 5;  // radians per second
    engine::Vec2 _centre{0, 0};
    float _angle = 0;  // radians
};

// Removes its object once a 5 s timer has run down.
class Projectile : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr float kLifetime = 5;  // seconds

    void Start() override;
    void Update() override;

private:
    float timer = 0;
};

// Removes its object 2 s after it starts.
class DestroyP : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static constexpr float kLifetime = 2;  // seconds
    void Start() override;
};

// Removes its object `lifeTime` seconds after it starts.
class DestroyObject : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    float lifeTime = 0;  // seconds
    void Start() override;
};

// Empty behaviour of the explosion demo.
class TempExlosionDemo : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
};

}  // namespace game
