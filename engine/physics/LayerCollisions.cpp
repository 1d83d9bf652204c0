#include "engine/physics/LayerCollisions.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void LayerCollisions::OnEnable() {
    Apply(true);
}

void LayerCollisions::OnDisable() {
    Apply(false);
}

void LayerCollisions::Apply(bool ignored) {
    auto* physics = world().Find<PhysicsWorld>();
    if (!physics) return;
    for (const Vec2& pair : ignore) {
        // Bad layer numbers are refused by the physics world with one line.
        physics->IgnoreLayerCollision(static_cast<int>(pair.x), static_cast<int>(pair.y), ignored);
    }
}

}  // namespace engine
