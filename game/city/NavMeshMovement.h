#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

// A civilian: walks the looping waypoint path of `MovingPoints` with its navigation agent,
// runs five waypoints ahead and calls for help when the robot comes within `LookRadius`, calms
// down 3 s after it has gone, dies into a ragdoll copy when struck, and returns to the start of
// its path 10 s after its death, silent from then on.
class NavMeshMovement : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    engine::Ref<engine::NavMeshAgent> agent;
    bool increment = true;  // the robot has not been noticed: armed for the next approach
    int incremented = 0;
    engine::Ref<engine::Transform> destination;
    engine::Ref<engine::Transform> MovingPoints;
    int pointCount = 0;
    float distance = 0;
    engine::Vec3 previousVel{0, 0, 0};
    engine::List<engine::Ref<engine::Transform>> targertArray;
    bool canMove = false;
    bool Helpsound = false;
    static bool Finddistance;  // any civilian has started: the approach check runs
    engine::Ref<engine::Transform> Referencmovingpoint;
    engine::Ref<engine::Transform> agentDestination;
    float targetSwitchDistance = 7;
    float LookRadius = 0;
    static bool Range;  // some civilian is fleeing: the calls for help go on
    engine::Ref<engine::Animator> animator;
    float AIsoundDelay = 0;
    engine::Ref<engine::Transform> getdirection;
    float getforce = 0;
    engine::Ref<engine::GameObject> tempPedsRagdoll;
    engine::Ref<engine::GameObject> PedsRagdoll;
    bool IsLive = true;
    bool dying = false;  // struck: the ragdoll takes over this frame, further strikes are ignored

    void Start() override;
    void Update() override;

    void Civillian_voice();
    void Delay();
    void Walk();
    void PauseMovement();
    void ResumeMovement();
    void startragdoll(engine::Transform& getsdirection, float getsforce);
    void delayragdoll();
    void Dead();
    void Respawn();

private:
    void LookForTheRobot();
    // The waypoint `ahead` places after the current one; the path loops.
    engine::Transform& WaypointAhead(int ahead);
};

}  // namespace game
