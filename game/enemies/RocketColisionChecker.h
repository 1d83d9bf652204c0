#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The wreck sequence: a dead unit (or a traffic car a rocket touches) gives way to an
// explosion and a burst of flying wreck pieces. On the object tagged "controls" it serves enemy
// deaths; on the robot's rockets it serves their contacts with traffic cars.
class RocketColisionChecker : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();

    engine::Ref<engine::GameObject> bulletCarExplosion;
    engine::Ref<engine::GameObject> dummyCar;
    engine::Ref<engine::GameObject> dummydroid;
    engine::Ref<engine::GameObject> robotDummy;
    engine::Ref<engine::GameObject> tankDummy;
    engine::Ref<engine::GameObject> mechroboDummy;
    engine::Ref<engine::GameObject> animaldummy;
    engine::Ref<engine::GameObject> bulletImpactFX;
    static engine::Ref<RocketColisionChecker> instance;

    static constexpr float kPieceLifetime = 3;  // seconds
    static constexpr float kPieceLift = 20;     // impulse upward
    static constexpr float kPieceSpread = 10;   // impulse sideways, either way

    void show_damgaecar(engine::GameObject* colinfo);
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // Puts a copy of `original` at `unit`'s place, when the template is set.
    void Burst(const engine::Ref<engine::GameObject>& original, const engine::Vec3& position,
               const engine::Quat& rotation, bool countPieces);
    void Explode(const engine::Vec3& position);

    engine::Ref<engine::Text> carshitcount;
};

}  // namespace game
