/*
 * Turns input into robot movement in two beats. The per-frame update latches a jump press and
 * copies the kick and punch buttons onto the character; the physics step then picks the mode,
 * builds a move vector and hands it over with the crouch and jump state. The jump latch is cleared
 * only after that hand-over, so a press in a frame without a physics step still reaches the next
 * step.
 */
#include "game/player/MyThirdPersonUserControl.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"

namespace game {

void MyThirdPersonUserControl::Bind(engine::ClassRegistry& r) {
    using U = MyThirdPersonUserControl;
    engine::Class<U>(r, "MyThirdPersonUserControl")
        .Field("m_Character", &U::m_Character)
        .Field("m_Cam", &U::m_Cam)
        .Field("m_CamForward", &U::m_CamForward)
        .Field("m_Move", &U::m_Move)
        .Field("m_Jump", &U::m_Jump)
        .Field("sprint", &U::sprint)
        .Field("crouch", &U::crouch)
        .Field("armed", &U::armed)
        .Field("WC", &U::WC)
        .Method("Arm", &U::Arm);
}

void MyThirdPersonUserControl::Start() {
    if (engine::GameObject* camera = world().FindWithTag("MainCamera")) {
        m_Cam = &camera->transform();
    } else {
        world().log().Warning(gameObject().Path() +
                              ": no object tagged MainCamera; the robot moves in world axes");
    }
    m_Character = gameObject().GetComponent<MyThirdPersonCharacter>();
}

void MyThirdPersonUserControl::Update() {
    engine::Input& input = world().Get<engine::Input>();
    if (!m_Jump) m_Jump = input.GetButtonDown("Jump");
    MyThirdPersonCharacter& character = *m_Character;
    character.kick = input.GetButtonDown("kick");
    character.fire = character.groundPunch = input.GetButton("GroundPunch");
}

void MyThirdPersonUserControl::FixedUpdate() {
    engine::Input& input = world().Get<engine::Input>();
    MyThirdPersonCharacter& character = *m_Character;
    const float h = input.GetAxis("Horizontal");
    const float v = input.GetAxis("Vertical");
    const long long frame = world().time().frameCount;
    // Several physics steps in one frame would see the same press, and an even number of toggles
    // would cancel out, so the frame number lets the first step alone act.
    if (input.GetButtonDown("Crouch") && crouchToggledFrame_ != frame) {
        crouch = !crouch;
        crouchToggledFrame_ = frame;
    }
    sprint = input.GetButton("Sprint");

    using Mode = MyThirdPersonCharacter::Mode;
    // Sprint overrides a carried weapon but leaves the character's armed value and the weapon
    // controller untouched, so releasing it with armed still set returns to Armed on the next
    // step.
    if (sprint) {
        character.CharacterMode = Mode::Free;
    } else if (armed >= 1) {
        character.CharacterMode = Mode::Armed;
        character.armed = 1;
        WC->SelectWeapon(armed - 1);
        WC->SetEnabled(true);
    } else {
        WC->SetEnabled(false);
        character.CharacterMode = Mode::Free;
        character.armed = 0;
    }

    engine::Transform* camera = m_Cam.TryGet();
    if (character.CharacterMode == Mode::Armed && camera) {
        // Armed movement stays in stick axes, not turned by the camera: h = 0, v = 1 gives (0, 0,
        // 0.5).
        m_Move = engine::Vec3{h, 0, v} * kArmedScale;
    } else {
        if (camera) {
            // Dropping the vertical part keeps the camera's pitch from shortening the move. A
            // camera looking straight up or down leaves zero length, which cannot be normalized,
            // so the heading becomes zero.
            const engine::Vec3 ahead = camera->forward() * engine::Vec3{1, 0, 1};
            m_CamForward = glm::length(ahead) > 0 ? glm::normalize(ahead) : engine::Vec3{0, 0, 0};
            m_Move = v * m_CamForward + h * camera->right();
        } else {
            m_Move = v * engine::kForward + h * engine::kRight;
        }
        // Sprinting ignores the stick and follows the camera heading at full length, while a full
        // forward stick without sprint gives 0.75.
        m_Move = sprint ? m_CamForward : m_Move * kWalkScale;
    }
    character.Move(m_Move, crouch, m_Jump);
    m_Jump = false;
}

}  // namespace game
