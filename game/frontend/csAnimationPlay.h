#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// No fields and nothing to do each frame; scenes that carry it still load.
class csAnimationPlay : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
};

}  // namespace game
