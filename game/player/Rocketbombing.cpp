/*
 * Launches one rocket on request: it plays the launch sound, copies the template at the muzzle's
 * position and rotation, and sends the copy off along the muzzle's forward axis.
 */
#include "game/player/Rocketbombing.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void Rocketbombing::Bind(engine::ClassRegistry& r) {
    engine::Class<Rocketbombing>(r, "Rocketbombing")
        .Field("bullet", &Rocketbombing::bullet)
        .Field("muzzlePoint", &Rocketbombing::muzzlePoint)
        .Field("speed", &Rocketbombing::speed)
        .Field("rocketsound", &Rocketbombing::rocketsound)
        .Field("player", &Rocketbombing::player)
        .Method("onfirerocket", &Rocketbombing::onfirerocket);
}

void Rocketbombing::onfirerocket() {
    player->PlayOneShot(rocketsound);
    engine::Transform& muzzle = *muzzlePoint;
    engine::GameObject& rocket = world().Instantiate(*bullet, muzzle.position(), muzzle.rotation());
    // Set once at launch; nothing here steers the rocket or changes its speed afterwards.
    rocket.Require<engine::Rigidbody>().SetVelocity(muzzle.forward() * speed);
}

}  // namespace game
