#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// A bus stop: pushed along its own forward by the robot's touch without being released, so a
// bus stop held kinematic in the scene stays where it stands. No points, sound or count.
class Busstop : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void OnCollisionEnter(const engine::Collision& collision) override;
};

// An umbrella; it reacts as a bus stop does.
class Embralla : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
