#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Removes its object 2 s after it starts.
class DestroyP : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static constexpr float kLifetime = 2;  // seconds
    void Start() override;
};

}  // namespace game
