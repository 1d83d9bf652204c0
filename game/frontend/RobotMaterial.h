#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The showcase robot's body and rig, chosen by the saved "Robot".
class RobotMaterial : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::List<std::string> Avatar;                    // rig names, 3 entries
    engine::List<engine::Ref<engine::GameObject>> Robo;  // bodies, 3 entries

    void Start() override;
};

}  // namespace game
