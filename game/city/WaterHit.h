#pragma once

#include "engine/core/Component.h"

namespace game {

// Marks a water volume. Entering one has no effect: the class only names the volume for the
// scene.
class WaterHit : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
};

}  // namespace game
