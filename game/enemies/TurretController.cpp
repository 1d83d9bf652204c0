/*
 * Launches rocket copies from a list of points, taking the next point at each shot. Update keeps
 * the timer and the trigger test, while Fire resets the timer and advances the index.
 */
#include "game/enemies/TurretController.h"

#include <string>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void TurretController::Bind(engine::ClassRegistry& r) {
    engine::Class<TurretController>(r, "TurretController")
        .Field("rocket", &TurretController::rocket)
        .Field("rocketSpawn", &TurretController::rocketSpawn)
        .Field("rocketSpeed", &TurretController::rocketSpeed)
        .Field("delay", &TurretController::delay);
}

void TurretController::Update() {
    // Time builds up even while the button is up, so a press after a long pause fires at once.
    nextFire += world().time().deltaTime;
    engine::Input& input = world().Get<engine::Input>();
    if (input.modal() || !input.GetMouseButton(0) || !(nextFire > delay)) return;
    // The wrap waits for the next shot, so nextLaunchPoint() can read 16 after the last point has
    // been used.
    if (rocketIndex == kLaunchPoints) rocketIndex = 0;
    Fire();
    world().log().Debug(std::to_string(rocketIndex));
}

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
    // A missing launch point still uses up its turn and the delay.
    ++rocketIndex;
}

}  // namespace game
