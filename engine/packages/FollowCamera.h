#pragma once

#include <optional>
#include <string>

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
// Only the target's heading counts: a form that rolls, flips or stands on its tail does not
// swing the camera under the street or turn the view over. The look point keeps its height
// over the form's root as if the form stood level, and the camera always stays above it.
//
// The look axes (the second stick, a right-button drag) turn the view around the target and
// tilt it between `minPitch` and `maxPitch`. Let go for `recentreDelay`, the view swings back
// behind the target at `recentreSpeed`: the walking robot turns towards where the camera looks,
// so a turn that stayed would chase itself round.
//
// It never shows the inside of a wall: from the look point towards the place behind it, the
// solid colliders on `collisionMask` are looked for along a tube of `collisionRadius`, and the
// camera stops that far before the first one. The target's own colliders (everything under the
// target's root object) do not count. Where a building cuts the view short, it first looks
// from higher up, over the building, rather than pressing against the target's back. Pulled in
// or raised at once, it goes back at `returnSpeed` (and `returnPitchSpeed`) once the way is
// clear again, so it does not jump.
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
    float returnPitchSpeed = 60;   // degrees per second back down once clear; <= 0: at once
    std::string lookXAxis = "Horizontal2";  // turns the view; empty: not read
    std::string lookYAxis = "Vertical2";    // tilts the view; empty: not read
    float turnSpeed = 120;                  // degrees per second at full look axis, >= 0
    float recentreDelay = 1;                // seconds with the look axes let go, >= 0
    float recentreSpeed = 90;               // degrees per second back behind; <= 0: stays
    float minPitch = 5;   // degrees above the look point the view may be tilted down to
    float maxPitch = 70;  // degrees the view may be tilted or raised up to, < 90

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

    // How far from `from` along the unit `direction`, up to `length`, a camera of
    // `collisionRadius` may stand: before the solid colliders on `collisionMask` and what the
    // scenery near them draws, the colliders and parts under `own` aside. Also used by the
    // free-look rig.
    static float ClearLength(World& world, const Transform& own, int collisionMask,
                             float collisionRadius, const Vec3& from, const Vec3& direction,
                             float length);

private:
    void Place(bool eased);
    // Degrees of the target's heading; the last one while it points straight up or down.
    float Heading(const Transform& t);
    // Where the camera looks: the target, with the root's roll and pitch taken out.
    Vec3 LookPoint(const Transform& t) const;
    // `look`, raised out of the ground where it lies just under the surface.
    Vec3 AboveGround(Vec3 look) const;
    // How far from `from` along the unit `direction` the target's own solid colliders reach
    // (their boxes); 0 where the ray misses them all.
    float OwnReach(const Vec3& from, const Vec3& direction) const;
    // How far from `from` along the unit `direction`, up to `length`, the camera may stand.
    float ClearLength(const Vec3& from, const Vec3& direction, float length) const;

    CameraShake shake_;
    std::optional<float> shown_;       // units from the target the camera stood at last
    std::optional<float> shownPitch_;  // degrees it looked down from at last
    std::optional<float> heading_;     // the target's last usable heading, degrees
    float orbitYaw_ = 0;               // degrees the player turned the view
    float orbitPitch_ = 0;             // degrees the player tilted the view
    float idle_ = 0;                   // seconds since the look axes were last used
};

}  // namespace engine
