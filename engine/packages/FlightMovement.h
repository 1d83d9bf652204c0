#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;

// Flies its object's Rigidbody from the main joystick while the body is airborne by choice:
// dynamic with its gravity switched off (what taking off does). On the ground (gravity on) or
// kinematic it leaves the body alone.
//
// The stick's `forwardAxis` sets the speed along the body's heading (`minThrottle` to 1 of
// `speed`: a plane never stops in the air, a helicopter may back), `turnAxis` turns it at
// `turnSpeed`; the held buttons `climbButton` and `sinkButton` climb and sink at `climbSpeed`.
// The body is brought level (no roll or pitch) on its heading within a fifth of a second, from
// whatever way up it took off. It never climbs above `ceiling` (world height) and
// keeps `groundClearance` above whatever lies below it. With `steer` off only the two limits
// apply, for a flyer that steers itself (the dragon).
class FlightMovement : public Component {
public:
    static void Bind(ClassRegistry& registry);

    float speed = 30;           // units per second at full stick, >= 0
    float turnSpeed = 90;       // degrees per second at full stick, >= 0
    float climbSpeed = 12;      // units per second, >= 0
    float minThrottle = -1;     // -1 to 1: the least share of `speed` (> 0: always moving on)
    float ceiling = 120;        // world height the flyer may not pass, units
    float groundClearance = 2;  // units kept above the ground below, >= 0
    float probeLength = 200;    // units looked down for the ground, > 0
    bool steer = true;          // the stick moves it; off: only the ceiling and the ground
    std::string forwardAxis = "Vertical";
    std::string turnAxis = "Horizontal";
    std::string climbButton = "Up";
    std::string sinkButton = "Down";

    // Flying now: gravity off on a dynamic body.
    bool flying() const;
    // Steers from code (the autoplay, tests) in place of the player's input; cleared by
    // ClearInput.
    void SetInput(float forward, float turn, float climb);
    void ClearInput() { codeInput_ = false; }

    void FixedUpdate() override;

private:
    // World height of the ground below, or nothing within `probeLength`.
    bool GroundBelow(const Vec3& from, float& height) const;

    bool codeInput_ = false;
    float codeForward_ = 0;
    float codeTurn_ = 0;
    float codeClimb_ = 0;
};

}  // namespace engine
