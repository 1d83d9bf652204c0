/*
 * Decides each frame which on-screen controls show. The robot's handler reads the animator, the
 * grounded state and the armed count to set its buttons, and the end of a pick-up or throw clip
 * switches the search for a car off or on. While that search is on, downward rays decide whether
 * the pick-up button shows. A second component runs after the updates, hides panels that don't
 * belong to the live form, and remembers which ones it hid.
 */
#include "game/player/UIControlsHandler.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/MyThirdPersonCharacter.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/player/RO888RoboTransformControler.h"

namespace game {

namespace {
constexpr int kBaseLayer = 0;
constexpr int kCarLayer = 2;  // the animator layer of the car pick-up and throw
}  // namespace

void UIControlsHandler::Bind(engine::ClassRegistry& r) {
    using U = UIControlsHandler;
    engine::Class<U>(r, "UIControlsHandler")
        .Field("Anim", &U::Anim)
        .Field("Character", &U::Character)
        .Field("CharacterInput", &U::CharacterInput)
        .Field("TransformBtn", &U::TransformBtn)
        .Field("sprintBtn", &U::sprintBtn)
        .Field("KickBtn", &U::KickBtn)
        .Field("JumpBtn", &U::JumpBtn)
        .Field("MoveJoystick", &U::MoveJoystick)
        .Field("AimJoystick", &U::AimJoystick)
        .Field("CarPickBtn", &U::CarPickBtn)
        .Field("CarThrowBtn", &U::CarThrowBtn)
        .Field("Gunbtn", &U::Gunbtn)
        .Field("EnableCarCheck", &U::EnableCarCheck)
        .Field("CarLayer", &U::CarLayer)
        .Field("offsetForPickup", &U::offsetForPickup)
        .Field("offsetForKick", &U::offsetForKick)
        .Field("pickkick", &U::pickkick);
}

void UIControlsHandler::Update() {
    engine::Animator& anim = *Anim;
    // Comes before the branch below, which can still hide the button. It reads pickkick as the
    // last frame left it, so a change made further down shows one frame later.
    KickBtn->SetActive(!pickkick);

    if (anim.IsInState("CarPickUp", kBaseLayer) || anim.IsInState("CarThrow", kBaseLayer)) {
        for (auto* button : {&MoveJoystick, &AimJoystick, &JumpBtn, &CarPickBtn, &CarThrowBtn,
                             &KickBtn, &TransformBtn}) {
            (*button)->SetActive(false);
        }
    } else {
        for (auto* button : {&MoveJoystick, &AimJoystick, &JumpBtn}) {
            if (!(*button)->activeSelf()) (*button)->SetActive(true);
        }
        const bool busy = anim.IsInState("Airborne", kBaseLayer) ||
                          anim.IsInState("KB_GroundAttack", kBaseLayer) ||
                          anim.IsInState("KB_p_MidKickFront_R", kBaseLayer) ||
                          !Character->grounded() || anim.IsInState("car pick", kCarLayer);
        TransformBtn->SetActive(!busy);
    }

    const bool picking = anim.IsInState("car pick", kCarLayer);
    const bool throwing = anim.IsInState("car throw", kCarLayer);
    if (picking) {
        pickkick = true;
        Gunbtn->SetActive(false);
    } else if (throwing) {
        // Without a pick-up or throw, the gun button returns only at an armed count of zero or
        // less; above zero it is left as it was.
        Gunbtn->SetActive(false);
    } else if (CharacterInput->armed <= 0) {
        Gunbtn->SetActive(true);
    }

    // Normalized time counts clip lengths, so at 0.95 the clip is past the 0.9 mark and its result
    // is applied before it has fully played out.
    if (picking && anim.GetNormalizedTime(kCarLayer) > kClipDone) {
        CarThrowBtn->SetActive(true);
        EnableCarCheck = false;
    } else if (throwing && anim.GetNormalizedTime(kCarLayer) > kClipDone) {
        CarThrowBtn->SetActive(false);
        EnableCarCheck = true;
        pickkick = false;
    }

    // Tested last, so a search switched on or off just above takes effect in this same frame.
    if (EnableCarCheck) ReachCheck();
}

void UIControlsHandler::ReachCheck() {
    const engine::Transform& robot = transform();
    // The offset follows the robot's own axes, so the patch turns with it: (0, 1, 2) is one unit
    // up and two ahead whichever way it faces.
    const engine::Vec3 centre = robot.position() + robot.right() * offsetForPickup.x +
                                robot.up() * offsetForPickup.y +
                                robot.forward() * offsetForPickup.z;
    auto& physics = world().Get<engine::PhysicsWorld>();
    // One ray on a line misses a car beside the hand or right under it: probe the whole patch
    // of ground the hand sweeps, corners and edge midpoints included.
    bool inReach = false;
    // Nothing on the car layers near the box round the nine rays: none of them can meet a car.
    engine::Vec3 low = centre, high = centre;
    // Each bit of corner picks a side: bit 0 right or left, bit 1 ahead or behind, bit 2 the rays'
    // lower end or their start. Corner 5 (binary 101) is right, behind and 7 units down. All eight
    // are needed because the robot may be turned, while low and high are measured along world
    // axes.
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 at =
            centre + robot.right() * (kReachHalfWidth * ((corner & 1) ? 1.0f : -1.0f)) +
            robot.forward() * (kReachHalfWidth * ((corner & 2) ? 1.0f : -1.0f)) -
            robot.up() * ((corner & 4) ? kReach : 0.0f);
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    const bool nearAny = !physics.CollidersNear(low, high, CarLayer).empty();
    // Steps of -1, 0 and 1 both ways give up to nine rays one unit apart; the first hit ends both
    // loops.
    for (int across = -1; across <= 1 && nearAny && !inReach; ++across) {
        for (int ahead = -1; ahead <= 1 && !inReach; ++ahead) {
            const engine::Vec3 from = centre + robot.right() * (kReachHalfWidth * across) +
                                      robot.forward() * (kReachHalfWidth * ahead);
            engine::RaycastHit hit;
            inReach = physics.Raycast(from, -robot.up(), hit, kReach, CarLayer);
        }
    }
    if (!inReach) {
        CarPickBtn->SetActive(false);
    } else if (CharacterInput->armed <= 0) {
        CarPickBtn->SetActive(true);
    }
}

void FormControls::Bind(engine::ClassRegistry& r) {
    engine::Class<FormControls>(r, "FormControls")
        .Field("controller", &FormControls::controller)
        .Field("panels", &FormControls::panels)
        .Field("forms", &FormControls::forms);
}

namespace {

// Compares whole names, so "car" does not match "cart". In "car truck" the first pass tests
// characters 0 to 2, start moves to 4 for "truck", then to 10, past the size of 9, which ends the
// loop.
bool NamesForm(std::string_view names, std::string_view form) {
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(' ', start), names.size());
        if (names.substr(start, end - start) == form) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// After the updates, so that a panel shown for the wrong form this frame is never drawn.
void FormControls::LateUpdate() {
    const engine::GameObject* live = controller->current_obj.TryGet();
    if (!live) return;
    hidden_.resize(static_cast<std::size_t>(panels.size()), false);
    for (int i = 0; i < panels.size(); ++i) {
        engine::GameObject* panel = panels[i].TryGet();
        if (!panel) continue;
        // A panel without an entry in forms belongs to no form, so it is hidden whenever it is
        // found active.
        const bool belongs = forms.Contains(i) && NamesForm(forms[i], live->name());
        // A vector of bool hands out a proxy object, not a plain bool reference; auto&& binds to
        // it, and assignments still reach the stored flag.
        auto&& hidden = hidden_[static_cast<std::size_t>(i)];
        if (!belongs && panel->activeSelf()) {
            panel->SetActive(false);
            hidden = true;
        } else if (belongs && hidden) {
            panel->SetActive(true);
            hidden = false;
        }
    }
}

}  // namespace game
