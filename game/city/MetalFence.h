#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace game {

// A metal fence: the robot's touch releases it, pushes it along its own forward, scores, plays
// the metal fence sound and counts in game modes 1 and 2.
class MetalFence : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

// A wooden fence; it reacts as the metal one does, metal fence sound included.
class WoodFence : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float score = 0;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
