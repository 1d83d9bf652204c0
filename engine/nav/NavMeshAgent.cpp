/*
 * Passes a component's navigation requests to the world's NavigationSystem and reads its motion
 * back from the crowd's state. OnEnable looks the system up and joins it. Before that, or in a
 * world without one, system_ is null and the calls answer false, zero or the object's own
 * position.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

void NavMeshAgent::OnEnable() {
    system_ = world().Find<NavigationSystem>();
    if (system_) system_->Join(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->Leave(*this);
}

void NavMeshAgent::OnDestroy() {
    if (system_) system_->Leave(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    return system_ && system_->SetDestination(*this, target);
}

Vec3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : transform().position();
}

Vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* state = system_ ? system_->CrowdAgent(*this) : nullptr;
    // vel is the velocity after the acceleration limit, not the desired one.
    return state ? Vec3(state->vel[0], state->vel[1], state->vel[2]) : Vec3(0);
}

float NavMeshAgent::remainingDistance() const {
    return system_ ? system_->RemainingDistance(*this) : 0;
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* state = system_ ? system_->CrowdAgent(*this) : nullptr;
    // A queued or running search already counts as a path; a failed request does not.
    return state && hasDestination_ &&
           (state->targetState == DT_CROWDAGENT_TARGET_VALID ||
            state->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            state->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavMeshAgent::pathPending() const {
    return system_ && system_->PathPending(*this);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    return system_ && system_->Warp(*this, position);
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* state = system_ ? system_->CrowdAgent(*this) : nullptr;
    // Crossing an off-mesh link still counts as on the mesh.
    return state && state->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace engine
