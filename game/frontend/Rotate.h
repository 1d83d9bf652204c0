#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Turns its object 50 degrees about its own vertical axis every frame.
class Rotate : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> cube;

    void Update() override;
};

}  // namespace game
