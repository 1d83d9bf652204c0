#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Hands the bones of a character between its animation and free physics. Off, the bones are
// kinematic and follow `animator`; on, the animator stops and the bones fall under physics from
// where they stand. The switch is instant, without a blend.
class RagdollSwitch : public Component {
public:
    Ref<Animator> animator;      // optional
    List<Ref<Rigidbody>> bones;  // empty: every body on this object and below it

    void SetRagdoll(bool on);
    void RagdollOn() { SetRagdoll(true); }
    void RagdollOff() { SetRagdoll(false); }
    bool ragdoll() const { return ragdoll_; }

private:
    bool ragdoll_ = false;
};

}  // namespace engine
