#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// A tree: the robot's touch releases it, pushes it along its own forward, scores, plays the
// tree sound and counts; in game mode 3 it counts as a tree. Every touch does it all again.
class Tree : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

// A tree that game mode 3 counts as a civilian.
class Tree1 : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
