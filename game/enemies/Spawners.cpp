/*
 * Creates, moves and removes scene objects in response to clocks and player input. The creating
 * behaviours share a pattern: check the template and the trigger, make a copy at a chosen point,
 * then scale it or push its rigid body. The removing ones either count down frame by frame or book
 * a delayed destruction once at start. Each behaviour keeps its own timer and does not call the
 * others.
 */
#include "game/enemies/Spawners.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void Spawner::Bind(engine::ClassRegistry& r) {
    engine::Class<Spawner>(r, "Spawner")
        .Field("ObjectSpawn", &Spawner::ObjectSpawn)
        .Field("TimeSpawn", &Spawner::TimeSpawn)
        .Field("ObjectCount", &Spawner::ObjectCount)
        .Field("Radiun", &Spawner::Radiun);
}

void Spawner::Start() {
    if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>()) {
        // Only the renderer is switched off, so the marker disappears while its object stays
        // active and keeps spawning.
        renderer->SetEnabled(false);
    }
}

void Spawner::Update() {
    engine::GameObject* original = ObjectSpawn.TryGet();
    if (!original) return;
    const auto enemies = static_cast<float>(world().FindObjectsWithTag("Enemy").size());
    // ObjectCount is a float, so a fraction rounds the limit up: at 2.5 a third enemy is allowed
    // while 2 exist, and none once there are 3.
    if (!(ObjectCount > enemies)) return;
    const double now = world().time().time;
    // The wait runs from the last spawn, not from the moment an enemy was lost, so a loss long
    // after that spawn is made good on the next update. With the stored time at 0 and the default
    // of 20, the first enemy comes no sooner than 20 seconds on the game clock.
    if (now < static_cast<double>(timeSpawnTemp) + TimeSpawn) return;
    engine::Random& random = world().random();
    // The whole-number range leaves out its upper end, so a Radiun of 5 gives offsets from -5 to
    // 4.
    const int x = random.Range(-Radiun, Radiun);
    const int z = random.Range(-Radiun, Radiun);
    const engine::Vec3 at = transform().position() +
                            engine::Vec3(static_cast<float>(x), kDropHeight, static_cast<float>(z));
    engine::GameObject& copy = world().Instantiate(*original, at, engine::Quat(1, 0, 0, 0));
    const auto scale = static_cast<float>(random.Range(kMinScale, kMaxScale));
    copy.transform().SetLocalScale({scale, scale, scale});
    timeSpawnTemp = static_cast<float>(now);
}

void Spawn::Bind(engine::ClassRegistry& r) {
    engine::Class<Spawn>(r, "Spawn")
        .Field("objectToSpawn", &Spawn::objectToSpawn)
        .Field("spawnPoint", &Spawn::spawnPoint)
        .Field("spawnKey", &Spawn::spawnKey);
}

void Spawn::Update() {
    engine::GameObject* original = objectToSpawn.TryGet();
    engine::Transform* point = spawnPoint.TryGet();
    if (!original || !point) return;
    if (!world().Get<engine::Input>().GetKeyDown(spawnKey)) return;
    engine::GameObject& copy =
        world().Instantiate(*original, point->position(), engine::Quat(1, 0, 0, 0));
    engine::Random& random = world().random();
    const auto a = static_cast<float>(random.Range(-10, 10));
    // This part is the upward one and is always positive, so the copy is thrown up whatever its
    // sideways direction; after the factor of 100 it lies between 500 and 1400.
    const auto b = static_cast<float>(random.Range(5, 15));
    const auto c = static_cast<float>(random.Range(-10, 10));
    if (auto* body = copy.GetComponent<engine::Rigidbody>()) {
        body->AddForce(engine::Vec3(a, b, c) * 100.0f);
    }
    world().Destroy(copy, kLifetime);
}

void TurretController::Bind(engine::ClassRegistry& r) {
    engine::Class<TurretController>(r, "TurretController")
        .Field("rocket", &TurretController::rocket)
        .Field("rocketSpawn", &TurretController::rocketSpawn)
        .Field("rocketSpeed", &TurretController::rocketSpeed)
        .Field("delay", &TurretController::delay);
}

void TurretController::Update() {
    // Time builds up whether or not the button is held, so a press after a long pause fires at
    // once, while a button held from the start must first wait out the delay.
    nextFire += world().time().deltaTime;
    if (!world().Get<engine::Input>().GetMouseButton(0) || !(nextFire > delay)) return;
    // The wrap happens just before a shot, so the index rests at 16 after the last launch point
    // has fired and returns to 0 only when the next shot is due.
    if (rocketIndex == kLaunchPoints) rocketIndex = 0;
    Fire();
    world().log().Debug(std::to_string(rocketIndex));
}

// The timer restarts and the index moves on even when the launch point is missing, so an empty
// slot uses up its turn instead of stalling the ring.
void TurretController::Fire() {
    nextFire = 0;
    engine::Transform* point =
        rocketSpawn.Contains(rocketIndex) ? rocketSpawn[rocketIndex].TryGet() : nullptr;
    if (point) {
        engine::GameObject& original = *rocket;
        engine::GameObject& copy =
            world().Instantiate(original, point->position(), original.transform().rotation());
        if (auto* body = copy.GetComponent<engine::Rigidbody>()) {
            body->AddForce(engine::Vec3(-1, 0, 0) * rocketSpeed * world().time().deltaTime);
        }
    }
    ++rocketIndex;
}

void Target::Bind(engine::ClassRegistry& r) {
    engine::Class<Target>(r, "Target");
}

void Target::Start() {
    const engine::Vec3 p = transform().position();
    // The centre is taken once, because Update overwrites the position the circle is measured
    // from.
    _centre = {p.x, p.y};
}

void Target::Update() {
    _angle += RotateSpeed * world().time().deltaTime;
    // At angle 0 the sine is 0 and the cosine 1, so the circle begins 70 units above the centre;
    // at 5 radians per second a lap takes about 1.26 seconds.
    transform().SetPosition(
        {_centre.x + std::sin(_angle) * Radius, _centre.y + std::cos(_angle) * Radius, 0});
}

void Projectile::Bind(engine::ClassRegistry& r) {
    // The registered name differs from the class name, so renaming the class does not change the
    // name given here.
    engine::Class<Projectile>(r, "TimedProjectile");
}

void Projectile::Start() {
    timer = kLifetime;
}

void Projectile::Update() {
    // Removal comes on the first update that finds the timer used up, so the object lasts slightly
    // longer than the 5 seconds.
    if (timer > 0) {
        timer -= world().time().deltaTime;
    } else {
        world().Destroy(gameObject());
    }
}

void DestroyP::Bind(engine::ClassRegistry& r) {
    engine::Class<DestroyP>(r, "DestroyP");
}

void DestroyP::Start() {
    world().Destroy(gameObject(), kLifetime);
}

void DestroyObject::Bind(engine::ClassRegistry& r) {
    engine::Class<DestroyObject>(r, "DestroyObject").Field("lifeTime", &DestroyObject::lifeTime);
}

void DestroyObject::Start() {
    world().Destroy(gameObject(), lifeTime);
}

void TempExlosionDemo::Bind(engine::ClassRegistry& r) {
    engine::Class<TempExlosionDemo>(r, "TempExlosionDemo");
}

}  // namespace game
