#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Removes its object `lifeTime` seconds after it starts.
class DestroyObject : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    float lifeTime = 0;  // seconds
    void Start() override;
};

}  // namespace game
