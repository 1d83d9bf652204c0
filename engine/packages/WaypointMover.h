#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// Moves its object from waypoint to waypoint at `speed`, in game time: the waypoints are the
// children of `path`, in child order. Pausing halts it and plays the idle state of `animator`;
// resuming goes on and plays the walk state; disabling stops it for good.
class WaypointMover : public Component {
public:
    Ref<Transform> path;
    float speed = 3;         // units per second, >= 0
    bool loop = true;        // after the last waypoint, go on with the first; else stay there
    bool faceTravel = true;  // turn about the vertical towards where it goes
    Ref<Animator> animator;  // optional
    std::string idleState = "Idle";
    std::string walkState = "Walk";

    void Pause();
    void Resume();
    // Switches the mover off; only enabling the component again moves the object on.
    void Disable();

    bool paused() const { return paused_; }
    // Index of the waypoint it heads for.
    int waypoint() const { return next_; }
    // Stopped at the end of a path that does not loop.
    bool finished() const { return finished_; }

    void Update() override;

private:
    void PlayState(const std::string& state);

    int next_ = 0;
    bool paused_ = false;
    bool finished_ = false;
};

}  // namespace engine
