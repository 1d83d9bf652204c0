/*
 * Keeps a population of tagged enemies topped up, one instance per Update at most. Start hides the
 * spawner's own mesh, and Update then checks the head count before the clock.
 */
#include "game/enemies/Spawner.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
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
        renderer->SetEnabled(false);
    }
}

void Spawner::Update() {
    engine::GameObject* original = ObjectSpawn.TryGet();
    if (!original) return;
    const auto enemies = static_cast<float>(world().FindObjectsWithTag("Enemy").size());
    if (!(ObjectCount > enemies)) return;
    const double now = world().time().time;
    // The last spawn time starts at 0, so the first enemy waits until the game clock reaches
    // TimeSpawn. Time spent at full count still counts, so a later gap may be filled at once.
    if (now < static_cast<double>(timeSpawnTemp) + TimeSpawn) return;
    engine::Random& random = world().random();
    // The upper bound is excluded: a Radiun of 5 gives whole offsets from -5 to 4.
    const int x = random.Range(-Radiun, Radiun);
    const int z = random.Range(-Radiun, Radiun);
    const engine::Vec3 at = transform().position() +
                            engine::Vec3(static_cast<float>(x), kDropHeight, static_cast<float>(z));
    engine::GameObject& copy = world().Instantiate(*original, at, engine::Quat(1, 0, 0, 0));
    const auto scale = static_cast<float>(random.Range(kMinScale, kMaxScale));
    copy.transform().SetLocalScale({scale, scale, scale});
    timeSpawnTemp = static_cast<float>(now);
}

}  // namespace game
