#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Turns its object about its own x axis at `speed` degrees per second.
class rotation : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    int speed = 50;  // degrees per second

    void Update() override;
};

}  // namespace game
