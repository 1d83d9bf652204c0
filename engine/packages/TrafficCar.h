#pragma once

#include <cstdint>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class TrafficLane;
class TrafficSystem;

// A car of the city's traffic. While it is enabled and its body is kinematic, the traffic
// system drives it along its lane at up to `speed` (and the lane's limit), keeps `gap` metres to
// the car ahead on the same lane, and brakes for anything on `obstacleMask` that a short ray
// from its front meets. It leaves the lane when it is switched off, and for good once something
// makes its body dynamic (a kick, a blast). `ReplacementBody` is the free physics body that
// stands in for the car when it is kicked or picked up.
class TrafficCar : public Component {
public:
    static void Bind(ClassRegistry& registry);

    Ref<GameObject> ReplacementBody;  // template of the car as a free physics body
    Ref<TrafficLane> lane;            // empty: the nearest lane when the car joins
    float speed = 10;                 // metres per second, >= 0: cruising speed
    float acceleration = 3;           // metres per second squared, > 0
    float braking = 8;                // metres per second squared, > 0
    float length = 4.5f;              // metres, > 0: bumper to bumper, centred on the origin
    float gap = 2.5f;                 // metres, >= 0: free space kept ahead
    float probeDistance = 12;         // metres, >= 0: how far ahead of its front it looks
    float probeHeight = 0.6f;         // metres above the car's origin that the probe runs at
    int obstacleMask = -1;            // layers it brakes for (bit i = layer i)

    // Spawns a copy of `ReplacementBody` at the car's pose, moving as the car did, and switches
    // the car off (so it leaves its lane). Returns the copy.
    GameObject& SwapInReplacement();

    bool onLane() const { return joined_ != nullptr; }
    // Left its lane for good because its body became dynamic.
    bool leftLane() const { return left_; }
    float currentSpeed() const { return speed_; }  // metres per second along the lane
    float distanceAlong() const;                   // metres from the lane's first point
    TrafficLane* currentLane() const { return joined_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class TrafficSystem;

    TrafficSystem* system_ = nullptr;
    TrafficLane* joined_ = nullptr;
    Ref<Rigidbody> body_;
    const TrafficCar* blocker_ = nullptr;  // the car its probe stopped it for, this step
    std::uint64_t serial_ = 0;             // order of joining: settles who yields to whom
    int castIn_ = 0;                       // steps until its probe is cast again (0: this step)
    // Where the last cast that met a car going its way left things: the room it found, and the
    // two cars' positions and this car's heading then.
    float keptRoom_ = 0;
    Vec3 castFrom_{0};
    Vec3 castForward_{0};
    Vec3 blockerFrom_{0};
    float along_ = 0;
    float speed_ = 0;
    bool left_ = false;
    bool placed_ = false;
};

}  // namespace engine
