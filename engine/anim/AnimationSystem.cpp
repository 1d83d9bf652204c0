/*
 * Keeps one flat list of animators and steps each of them once a frame; every animator stores its
 * own index in slot_, so it can leave without a search.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"

namespace engine {

void AnimationSystem::LateStep(float deltaTime) {
    if (deltaTime > 0) {
        // Animators switched on by an event during the pass start with the next frame.
        const std::size_t count = animators_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (Animator* a = animators_[i]) a->Step(deltaTime);
        }
    }
    if (holes_ > 0) Compact();
}

std::size_t AnimationSystem::playing() const {
    return animators_.size() - holes_;
}

void AnimationSystem::Add(Animator& animator) {
    if (animator.slot_ >= 0) return;
    animator.slot_ = static_cast<int>(animators_.size());
    animators_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    if (animator.slot_ < 0) return;
    // Emptied, not erased: LateStep may be walking the list by index, and the slots of the others
    // must stay right.
    animators_[static_cast<std::size_t>(animator.slot_)] = nullptr;
    animator.slot_ = -1;
    ++holes_;
}

void AnimationSystem::Compact() {
    std::size_t kept = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->slot_ = static_cast<int>(kept);
        // `kept` never runs ahead of the entry being read, so no unread entry is overwritten.
        animators_[kept++] = a;
    }
    animators_.resize(kept);
    holes_ = 0;
}

}  // namespace engine
