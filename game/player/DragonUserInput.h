#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/player/DragonController.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Reads the on-screen input for the dragon and hands it to its controller each physics step.
class DragonUserInput : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<DragonController> m_Character;
    engine::Ref<engine::Transform> m_Cam;  // main camera, looked up at start
    engine::Vec3 m_CamForward{0, 0, 1};
    engine::Vec3 m_Move{0, 0, 0};
    bool m_Jump = false;
    bool sprint = false;
    bool upButton = false;
    bool downBtn = false;
    bool fire = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace game
