#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

class AnimationSystem;
class World;

// Animator, with its fields controller, applyRootMotion, speed and avatar and its operations
// SetTrigger, ResetTrigger and SetAvatar (each taking a name), SetLookAtWeight (a number) and
// Rebind.
void RegisterAnimClasses(ClassRegistry& registry);

// Gives `world` its controller library (over <assetsDir>/animators) and its animation system.
// Installing again returns the system already there.
AnimationSystem& InstallAnimation(World& world);

}  // namespace engine
