#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;

// Steps every animator that is switched on, on an active object, once a frame after LateUpdate,
// in game time: a time scale of 0 holds them where they are. Animators join when switched on
// and leave when switched off, so those that are off cost nothing.
class AnimationSystem : public System {
public:
    void LateStep(float deltaTime) override;

    // Animators on the list: switched on, with a controller.
    std::size_t playing() const;

private:
    friend class Animator;

    void Add(Animator& animator);
    // During a pass the place is left empty and closed after it.
    void Remove(Animator& animator);
    void Compact();

    std::vector<Animator*> animators_;
    std::size_t holes_ = 0;
};

}  // namespace engine
