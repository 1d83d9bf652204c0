/*
 * Registers the animator's fields and operations by name, and equips a world with the two systems
 * an Animator finds through World::Find: the library that loads controllers and the system that
 * steps animators.
 */
#include "engine/anim/AnimSetup.h"

#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace engine {

void RegisterAnimClasses(ClassRegistry& registry) {
    Class<Animator>(registry, "Animator")
        .Field("controller", &Animator::controller)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Field("avatar", &Animator::avatar_)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("SetAvatar", &Animator::SetAvatar)
        .Method("SetLookAtWeight", &Animator::SetLookAtWeight)
        .Method("Rebind", &Animator::Rebind);
}

AnimationSystem& InstallAnimation(World& world) {
    // The two are looked up separately, so a world that already has one of them gains just the
    // other.
    if (!world.Find<AnimatorLibrary>()) {
        world.Add(std::make_unique<AnimatorLibrary>(world.log(), world.settings().assetsDir));
    }
    if (AnimationSystem* installed = world.Find<AnimationSystem>()) return *installed;
    return world.Add(std::make_unique<AnimationSystem>());
}

}  // namespace engine
