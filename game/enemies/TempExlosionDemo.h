#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Empty behaviour of the explosion demo.
class TempExlosionDemo : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
};

}  // namespace game
