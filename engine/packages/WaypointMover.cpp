/*
 * Update spends each frame's travel distance along the children of path, with next_ keeping the
 * target between frames. Pausing leaves next_ alone, so resuming heads for the same waypoint.
 */
#include "engine/packages/WaypointMover.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void WaypointMover::Pause() {
    paused_ = true;
    PlayState(idleState);
}

void WaypointMover::Resume() {
    paused_ = false;
    PlayState(walkState);
}

void WaypointMover::Disable() {
    SetEnabled(false);
}

void WaypointMover::PlayState(const std::string& state) {
    if (Animator* a = animator.TryGet()) a->Play(state);
}

void WaypointMover::Update() {
    Transform* route = path.TryGet();
    if (paused_ || finished_ || !route || route->childCount() == 0) return;
    // Children may have been removed since the last frame; the route then restarts at the first.
    if (next_ >= route->childCount()) next_ = 0;
    float step = speed * world().time().deltaTime;
    // A long frame may pass several close waypoints, but never loops round a path of
    // waypoints that all stand in one place.
    for (int passed = 0; passed <= route->childCount(); ++passed) {
        const Vec3 here = transform().position();
        const Vec3 target = route->GetChild(next_).position();
        const Vec3 gap = target - here;
        const float length = glm::length(gap);
        // A target straight above or below gives no heading, so the old rotation stays.
        if (faceTravel && std::hypot(gap.x, gap.z) > 1e-4f) {
            transform().SetRotation(LookRotation(Vec3(gap.x, 0, gap.z)));
        }
        if (length > step) {
            transform().SetPosition(here + gap * (step / length));
            return;
        }
        transform().SetPosition(target);
        // The rest of the step goes to the next leg: with 0.3 to travel and a waypoint 0.1 away,
        // 0.2 remains.
        step -= length;
        if (next_ + 1 < route->childCount()) {
            ++next_;
        } else if (loop) {
            next_ = 0;
        } else {
            finished_ = true;
            return;
        }
    }
}

}  // namespace engine
