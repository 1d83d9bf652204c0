/*
 * Instantiates a template at a spawn point on a key press and pushes it off in a random, upward
 * direction. Unless both references are set, nothing happens.
 */
#include "game/enemies/Spawn.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace game {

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
    engine::Input& input = world().Get<engine::Input>();
    if (input.modal() || !input.GetKeyDown(spawnKey)) return;
    engine::GameObject& copy =
        world().Instantiate(*original, point->position(), engine::Quat(1, 0, 0, 0));
    engine::Random& random = world().random();
    // Integer Range leaves out its upper bound, so a and c run from -10 to 9 and b from 5 to 14;
    // draws of -10, 5 and 9 give a force of (-1000, 500, 900).
    const auto a = static_cast<float>(random.Range(-10, 10));
    const auto b = static_cast<float>(random.Range(5, 15));
    const auto c = static_cast<float>(random.Range(-10, 10));
    if (auto* body = copy.GetComponent<engine::Rigidbody>()) {
        body->AddForce(engine::Vec3(a, b, c) * 100.0f);
    }
    world().Destroy(copy, kLifetime);
}

}  // namespace game
