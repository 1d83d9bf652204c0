/*
 * Holds two ways of firing. One casts a ray along its own forward axis and launches a ball at
 * whatever the ray meets; the other asks its launcher for a shot on every frame.
 */
#include "game/player/ShootingBullet.h"

#include <limits>
#include <string>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void ShootingBullet::Bind(engine::ClassRegistry& r) {
    engine::Class<ShootingBullet>(r, "ShootingBullet")
        .Field("Ball", &ShootingBullet::Ball)
        .Field("speed", &ShootingBullet::speed)
        .Method("shooting", &ShootingBullet::shooting);
}

void ShootingBullet::shooting() {
    const engine::Vec3 from = transform().position();
    engine::RaycastHit hit;
    // The ray has no length limit, and a miss fires nothing at all.
    if (!world().Get<engine::PhysicsWorld>().Raycast(
            from, transform().forward(), hit, std::numeric_limits<float>::infinity(), kAimMask)) {
        return;
    }
    engine::GameObject& ball = world().Instantiate(*Ball, from, transform().rotation());
    // Normalizing makes the launch speed independent of distance: a hit 20 units away gives an
    // offset of length 20, scaled to 1 and then to 50 at the default speed.
    ball.Require<engine::Rigidbody>().SetVelocity(glm::normalize(hit.point - from) * speed);
    const engine::Vec3& p = hit.point;
    world().log().Debug("did Draw(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                        std::to_string(p.z) + ")");
}

void FireBreatherController::Bind(engine::ClassRegistry& r) {
    engine::Class<FireBreatherController>(r, "FireBreatherController")
        .Field("gun", &FireBreatherController::gun);
}

void FireBreatherController::Update() {
    gun->Shoot();
}

}  // namespace game
