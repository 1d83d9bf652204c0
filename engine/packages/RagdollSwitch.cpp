/*
 * Sets the animator and the bones' kinematic flags to opposite states in one call.
 */
#include "engine/packages/RagdollSwitch.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

void RagdollSwitch::SetRagdoll(bool on) {
    ragdoll_ = on;
    // Done before the bones are freed, so the two do not both drive them.
    if (Animator* a = animator.TryGet()) a->SetEnabled(!on);
    std::vector<Rigidbody*> found;
    if (bones.empty()) {
        gameObject().GetComponentsInChildren<Rigidbody>(found, true);
    } else {
        for (const Ref<Rigidbody>& bone : bones) {
            if (Rigidbody* b = bone.TryGet()) found.push_back(b);
        }
    }
    for (Rigidbody* bone : found) {
        bone->SetIsKinematic(!on);
        // A sleeping body would otherwise hang in its pose.
        if (on) bone->WakeUp();
    }
}

}  // namespace engine
