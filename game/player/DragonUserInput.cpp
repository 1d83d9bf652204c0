/*
 * Turns button and axis input into a movement vector and flags for the DragonController. Update
 * samples buttons each frame, while FixedUpdate builds the camera-relative vector and calls Move,
 * so the two share the jump request and the sprint flag.
 */
#include "game/player/DragonUserInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"

namespace game {

void DragonUserInput::Bind(engine::ClassRegistry& r) {
    using C = DragonUserInput;
    engine::Class<C>(r, "DragonUserInput")
        .Field("m_Character", &C::m_Character)
        .Field("m_Cam", &C::m_Cam)
        .Field("m_CamForward", &C::m_CamForward)
        .Field("m_Move", &C::m_Move)
        .Field("m_Jump", &C::m_Jump)
        .Field("sprint", &C::sprint)
        .Field("upButton", &C::upButton)
        .Field("downBtn", &C::downBtn)
        .Field("fire", &C::fire);
}

void DragonUserInput::Start() {
    if (engine::GameObject* camera = world().FindWithTag("MainCamera")) {
        m_Cam = &camera->transform();
    } else {
        world().log().Warning(gameObject().Path() +
                              ": no object tagged MainCamera; the dragon moves in world axes");
    }
    // A controller set beforehand wins; otherwise the one on the same object is used. Update and
    // FixedUpdate both need it.
    if (!m_Character.TryGet()) m_Character = gameObject().GetComponent<DragonController>();
}

void DragonUserInput::Update() {
    auto& input = world().Get<engine::Input>();
    sprint = input.GetButton("Sprint");
    // A press is kept until FixedUpdate has passed it on, because several frames may go by between
    // two physics steps.
    if (!m_Jump) m_Jump = input.GetButtonDown("Jump");
    m_Character->fire = fire = input.GetButton("Fire");
    m_Character->upButton = upButton = input.GetButton("Up");
    m_Character->downBtn = downBtn = input.GetButton("Down");
}

void DragonUserInput::FixedUpdate() {
    auto& input = world().Get<engine::Input>();
    const float h = input.GetAxis("Horizontal");
    const float v = input.GetAxis("Vertical");
    if (engine::Transform* cam = m_Cam.TryGet()) {
        engine::Vec3 forward = cam->rotation() * engine::kForward;
        forward.y = 0;
        // A camera looking straight up or down has almost no horizontal forward, and normalizing
        // that would divide by nearly zero.
        m_CamForward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : engine::kForward;
        m_Move = v * m_CamForward + h * (cam->rotation() * engine::kRight);
    } else {
        m_Move = v * engine::kForward + h * engine::kRight;
    }
    // Sprint ignores the axes and goes along the camera at length 1; otherwise the axes are
    // halved, so full forward gives 0.5.
    m_Move = sprint ? m_CamForward : m_Move * 0.5f;
    m_Character->Move(m_Move, m_Jump);
    m_Jump = false;
}

}  // namespace game
