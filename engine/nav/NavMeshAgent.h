#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavigationSystem;

// Moves its object over the navigation mesh: it finds a path to a destination and follows it
// with the crowd's steering (other agents are avoided), after LateUpdate each frame. The object
// is kept on the mesh surface and turned toward where it moves, upright.
//
// While the object is switched off, or the agent disabled, it is out of the crowd; switched on
// again it joins where its object then stands, with no path. If something else moves the object,
// the agent is put down where the object now is and heads for its destination from there.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;          // metres per second, >= 0: cruising speed
    float angularSpeed = 120;    // degrees per second, >= 0: how fast the object turns
    float acceleration = 8;      // metres per second squared, >= 0
    float stoppingDistance = 0;  // metres, >= 0: it stops this close to the destination
    float radius = 0.5f;         // metres, > 0: room it takes among other agents
    float height = 2;            // metres, > 0
    bool autoBraking = true;     // slow down in time to stop at the destination, not past it

    // Heads for the mesh point nearest to `target`. False when the agent is not on the mesh or
    // no mesh point is near the target; the current path is then kept. Setting the same target
    // again does nothing, and a target that moves a little slides the end of the path, so it is
    // fine to call every frame.
    bool SetDestination(const Vec3& target);
    // Where it is heading (on the mesh); its own position when it has no destination.
    Vec3 destination() const;

    bool isStopped() const { return stopped_; }
    // Brakes to a halt and keeps the path; Resume goes on along it.
    void Stop() { stopped_ = true; }
    void Resume() { stopped_ = false; }

    // Current velocity in metres per second; zero off the mesh.
    Vec3 velocity() const;
    // Along the path to the destination (an estimate while the path is still being searched);
    // zero without a destination.
    float remainingDistance() const;
    bool hasPath() const;
    // The search for the newest destination has not finished yet.
    bool pathPending() const;
    // Puts the agent down at the mesh point nearest to `position`, dropping its path. False when
    // no mesh point is near; the agent is then off the mesh.
    bool Warp(const Vec3& position);
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavigationSystem;
    static constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();

    NavigationSystem* system_ = nullptr;
    std::size_t slot_ = kNoSlot;  // place in the system's list of agents
    int crowdIndex_ = -1;         // -1: not in the crowd
    bool hasDestination_ = false;
    bool destinationSent_ = false;  // the crowd has been given destination_
    Vec3 destination_{0, 0, 0};
    Vec3 askedFor_{0, 0, 0};  // the point last given to SetDestination, before it was snapped
    std::uint32_t destinationPoly_ = 0;
    bool stopped_ = false;
    Vec3 placedPosition_{0, 0, 0};  // where the agent last put its object
    std::uint64_t placedVersion_ = 0;
    bool warnedValues_ = false;
    bool warnedOffMesh_ = false;
};

}  // namespace engine
