#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// A camera that follows a target from behind: `distance` back and `height` up, turned by
// `headingOffset` degrees around the target's own heading, looking at the target. Runs after
// the frame's movement so it sees where the target ended up.
class FollowCamera : public Component {
public:
    Ref<Transform> target;
    float distance = 10;      // units behind the target, >= 0
    float height = 5;         // units above the target
    float headingOffset = 0;  // degrees around the target, added to its heading

    void SetTarget(Transform* next) { target = next; }
    void SwitchTarget(Transform* next, float newDistance, float newHeight);

    void LateUpdate() override;
    // Places the camera now (also used when the target changes).
    void Place();
};

}  // namespace engine
