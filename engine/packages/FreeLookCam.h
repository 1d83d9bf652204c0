#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/packages/CameraShake.h"

namespace engine {

// A free-look camera rig: its object (the rig) follows `target` at `moveSpeed`, turns around it
// from the look axes and carries the camera `distance` behind and `height` above, tilted by the
// look's pitch (limited to -`tiltMin`..`tiltMax`). The camera is this object itself when
// `cameraTransform` is not set. Runs after the frame's movement.
//
// Like the follow camera it never shows the inside of a wall, of the street or of what the
// scenery draws: it stands before the first of them on `collisionMask` (the rig's target's own
// colliders aside), so a view tilted up from below stays over the street.
class FreeLookCam : public Component {
public:
    static void Bind(ClassRegistry& registry);

    Ref<Transform> target;
    Ref<Transform> cameraTransform;  // the camera carried by the rig; unset: this object
    float moveSpeed = 8;             // how fast the rig closes on the target, 1/s; <= 0: at once
    float turnSpeed = 120;           // degrees per second at full look axis, >= 0
    float tiltMax = 60;              // degrees up, 0-89
    float tiltMin = 30;              // degrees down, 0-89
    float distance = 12;             // units behind the pivot, >= 0
    float height = 3;                // units above the pivot
    // Layers that block the view (bit i: layer i); 0: none. As the follow camera's.
    int collisionMask = ~(1 << 2);
    float collisionRadius = 0.3f;  // units kept clear around the camera, >= 0
    std::string lookXAxis = "Horizontal2";
    std::string lookYAxis = "Vertical2";

    // Also snaps the rig to the new target, so the view does not sweep across the city.
    void SetTarget(Transform* next);
    // Shakes the camera a little (see CameraShake).
    void Shake(float metres, float seconds) { shake_.Start(metres, seconds); }
    // The offset added on the last placing.
    Vec3 shakeOffset() const { return shake_.offset(); }
    float yaw() const { return yaw_; }    // degrees
    float tilt() const { return tilt_; }  // degrees, positive looks down on the target

    void Start() override;
    void LateUpdate() override;

private:
    void Place(float dt);

    Vec3 pivot_{0, 0, 0};
    float yaw_ = 0;
    float tilt_ = 10;
    CameraShake shake_;
};

}  // namespace engine
