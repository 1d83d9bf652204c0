#pragma once

#include <optional>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/packages/CameraShake.h"

namespace engine {

// A camera that follows a target from behind: `distance` back and `height` up, turned by
// `headingOffset` degrees around the target's own heading, looking at the target. Runs after
// the frame's movement so it sees where the target ended up.
//
// It never shows the inside of a wall: from the target's position (the point it looks at)
// towards the place behind it, the solid colliders on `collisionMask` are looked for along a
// tube of `collisionRadius`, and the camera stops that far before the first one. The target's
// own colliders (everything under the target's root object) do not count. Pulled in at once,
// it goes back out at `returnSpeed` once the way is clear again, so it does not jump.
class FollowCamera : public Component {
public:
    static void Bind(ClassRegistry& registry);

    Ref<Transform> target;
    float distance = 10;      // units behind the target, >= 0
    float height = 5;         // units above the target
    float headingOffset = 0;  // degrees around the target, added to its heading
    // Layers that block the view (bit i: layer i); 0: none. Every layer but "Ignore Raycast"
    // (2) until the scene names its buildings' layers.
    int collisionMask = ~(1 << 2);
    float collisionRadius = 0.3f;  // units kept clear around the camera, >= 0
    float returnSpeed = 10;        // units per second back out once clear; <= 0: at once

    void SetTarget(Transform* next) { target = next; }
    // Also places the camera at once, with no easing.
    void SwitchTarget(Transform* next, float newDistance, float newHeight);

    // Shakes the camera a little (see CameraShake), over the following frames.
    void Shake(float metres, float seconds) { shake_.Start(metres, seconds); }
    // The offset added on the last frame.
    Vec3 shakeOffset() const { return shake_.offset(); }

    void LateUpdate() override;
    // Places the camera now, with no easing (also used when the target changes).
    void Place();

private:
    void Place(bool eased);
    // How far from `from` along the unit `direction`, up to `length`, the camera may stand.
    float ClearLength(const Vec3& from, const Vec3& direction, float length) const;

    CameraShake shake_;
    std::optional<float> shown_;  // units from the target the camera stood at last
};

}  // namespace engine
