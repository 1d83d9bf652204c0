#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/player/MyThirdPersonCharacter.h"
#include "game/player/WeaponController.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// Reads the on-screen stick and buttons and drives the walking robot once per physics step,
// relative to the main camera.
class MyThirdPersonUserControl : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<MyThirdPersonCharacter> m_Character;
    engine::Ref<engine::Transform> m_Cam;  // the main camera, looked up at start
    engine::Vec3 m_CamForward{0, 0, 0};
    engine::Vec3 m_Move{0, 0, 0};
    bool m_Jump = false;
    bool sprint = false;
    bool crouch = false;
    int armed = 0;  // 0 free; n >= 1 carries weapon n - 1
    engine::Ref<WeaponController> WC;

    static constexpr float kWalkScale = 0.75f;
    static constexpr float kArmedScale = 0.5f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void Arm(int value) { armed = value; }

private:
    long long crouchToggledFrame_ = -1;  // a press toggles once, however many steps its frame has
};

}  // namespace game
