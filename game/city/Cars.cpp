/*
 * Replaces a car struck by a "Head" object with a wreck and an explosion, then books points, sound
 * and counts. Waking also writes the shared DisplaySettings, a side effect beyond the car itself.
 */
#include "game/city/Cars.h"

#include "engine/core/DisplaySettings.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"

#include "engine/core/World.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/LevelTargets.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

void Cars::Awake() {
    // A world without DisplaySettings leaves the setting as it was.
    if (auto* display = world().Find<engine::DisplaySettings>()) display->vSyncCount = 0;
}

void Cars::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Head")) return;
    gameObject().Require<engine::Rigidbody>().AddForce(transform().forward() * 25.0f);
    const engine::Vec3 at = transform().position();
    const engine::Quat turn = transform().rotation();
    engine::GameObject& wreck = Spawn(*this, ExplodedCar, at, turn);
    engine::GameObject& explosion = Spawn(*this, CarExpolosion, at, turn);
    // From here the car is off, yet the method runs on and still reads its transform for the
    // popup. Neither wreck nor explosion gets a timed removal in this method.
    gameObject().SetActive(false);
    explosion.transform().SetParent(&wreck.transform(), true);
    Globalscript::Score += score;
    PointsPopups::Show(transform().position(), score);
    AudioScript::instance->PlayCarsounds();
    CountInModes1And2(*this);
    if (CountsInMode3(*this)) LevelTargets::instance->car += 1;
}

void Cars::Bind(engine::ClassRegistry& r) {
    engine::Class<Cars>(r, "Cars")
        .Field("score", &Cars::score)
        .Field("CarExpolosion", &Cars::CarExpolosion)
        .Field("ExplodedCar", &Cars::ExplodedCar);
}

}  // namespace game
