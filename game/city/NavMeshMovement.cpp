/*
 * Runs a civilian that walks a loop of waypoints, flees from the robot, cries for help, dies into
 * a ragdoll and comes back. Start collects the waypoints and checks the parts Update relies on;
 * Update then looks for the robot, steers the agent through a marker object and starts the cry.
 * Delayed calls by name carry the later stages: calming down, repeating the cry, pushing the
 * ragdoll and respawning. Finddistance, Range and the global Civilliansound are shared by all
 * civilians.
 */
#include "game/city/NavMeshMovement.h"

#include <string>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/city/AudioScript.h"
#include "game/city/StairDismount.h"
#include "game/state/Globalscript.h"
#include "game/state/Tallies.h"

namespace game {

bool NavMeshMovement::Finddistance = false;
bool NavMeshMovement::Range = false;

namespace {

constexpr int kFleeAhead = 5;
constexpr float kRunSpeed = 5;
constexpr float kWalkSpeed = 3;
constexpr float kCalmDownDelay = 3;
constexpr float kRespawnDelay = 10;

}  // namespace

void NavMeshMovement::Start() {
    animator = gameObject().GetComponent<engine::Animator>();
    if (engine::Transform* path = MovingPoints.TryGet()) {
        // The child order is the walking order. Without MovingPoints the array keeps what it
        // already held.
        targertArray.Clear();
        for (engine::Transform* point : path->children())
            targertArray.Add(point);
    }
    agentDestination = Referencmovingpoint;
    agent = gameObject().GetComponent<engine::NavMeshAgent>();
    // Without these every frame would stop at the same step; one line says why it stands still.
    std::string missing;
    if (!animator) missing += " an Animator,";
    if (targertArray.empty()) missing += " waypoints,";
    if (!agentDestination) missing += " a path marker,";
    if (!agent) missing += " a NavMeshAgent,";
    if (!missing.empty()) {
        // Drops the last comma: " an Animator, waypoints," becomes " an Animator, waypoints".
        missing.pop_back();
        world().log().Warning(gameObject().Path() + "/NavMeshMovement: a civilian needs" + missing +
                              "; it stays where it stands");
        SetEnabled(false);
        return;
    }
    agent->SetDestination(agentDestination->position());
    canMove = true;
    Finddistance = true;
    Helpsound = true;
}

void NavMeshMovement::Update() {
    destination = targertArray[pointCount];
    // Comes before steering: noticing the robot lowers canMove, so the block below does not
    // overwrite the flight destination in the same frame.
    if (Finddistance) LookForTheRobot();
    if (canMove) {
        // The agent gets the marker's position from before this frame's move, so it follows a
        // change of waypoint one frame late.
        agent->SetDestination(agentDestination->position());
        agentDestination->SetPosition(destination->position());
    }
    distance = glm::distance(transform().position(), destination->position());
    if (distance < targetSwitchDistance) pointCount += 1;
    // Wraps before the next frame indexes the array: with 8 waypoints, 7 goes to 8 and then 0.
    if (pointCount >= targertArray.size()) pointCount = 0;
    if (Helpsound && Globalscript::Civilliansound) {
        // Lowered before the call, which reads neither: a scene without the sound player then
        // fails this one call, not the same call every frame.
        Globalscript::Civilliansound = false;
        Helpsound = false;
        Civillian_voice();
    }
}

void NavMeshMovement::LookForTheRobot() {
    // Before the robot is placed there is no one to notice.
    engine::GameObject* robot = world().FindWithTag("Player");
    if (!robot) return;
    const float d = glm::distance(robot->transform().position(), transform().position());
    // `increment` is the latch that makes each change happen once. With LookRadius 10, a distance
    // of 9.5 starts the flight, 10 exactly changes nothing and 10.5 ends it.
    if (d < LookRadius && increment) {
        increment = false;
        incremented += 1;
        Range = true;
        Globalscript::Civilliansound = true;
        animator->SetBool("Run", true);
        agent->speed = kRunSpeed;
        canMove = false;
        agent->SetDestination(WaypointAhead(kFleeAhead).position());
    } else if (d > LookRadius && !increment) {
        increment = true;
        Helpsound = true;
        Globalscript::Civilliansound = false;
        // Steering resumes at once, but the running speed and animation last until Walk, 3 seconds
        // later.
        Invoke("Walk", kCalmDownDelay);
        Range = false;
        canMove = true;
    }
}

engine::Transform& NavMeshMovement::WaypointAhead(int ahead) {
    // With 8 waypoints and pointCount 6, five ahead is 11 % 8 = 3. The array must not be empty;
    // Start disables the component when it is.
    return *targertArray[(pointCount + ahead) % targertArray.size()];
}

// Repeats itself through Delay every AIsoundDelay seconds. The conditions are tested on each turn,
// so the chain ends once Range or IsLive is false.
void NavMeshMovement::Civillian_voice() {
    if (Range && gameObject().CompareTag("Male") && IsLive) {
        AudioScript::instance->PlayHelp();
        Delay();
    } else if (Range && gameObject().CompareTag("Female") && IsLive) {
        AudioScript::instance->PlayFemaleSound();
        Delay();
    }
}

void NavMeshMovement::Delay() {
    Invoke("Civillian_voice", AIsoundDelay);
}

void NavMeshMovement::Walk() {
    animator->SetBool("Run", false);
    agent->speed = kWalkSpeed;
}

void NavMeshMovement::PauseMovement() {
    agent->Stop();
    canMove = false;
}

void NavMeshMovement::ResumeMovement() {
    agent->Resume();
    canMove = true;
}

void NavMeshMovement::startragdoll(engine::Transform& getsdirection, float getsforce) {
    // Two attackers in one physics step would otherwise count the death twice and leave a
    // second ragdoll behind.
    if (dying) return;
    dying = true;
    // The push is applied later by delayragdoll, so direction and force are kept in fields until
    // then.
    getdirection = &getsdirection;
    getforce = getsforce;
    tempPedsRagdoll =
        &world().Instantiate(*PedsRagdoll, transform().position(), transform().rotation());
    Invoke("delayragdoll", 0);
}

void NavMeshMovement::delayragdoll() {
    // Lowered again so that a respawned civilian can die anew.
    dying = false;
    tempPedsRagdoll->Require<StairDismount>().do_Ragdoll(*getdirection, getforce);
    // Dead schedules the respawn after the object is switched off, so delayed calls have to keep
    // running on an inactive object.
    gameObject().SetActive(false);
    Dead();
}

void NavMeshMovement::Dead() {
    Tallies::civilliansKilled += 1;
    IsLive = false;
    Invoke("Respawn", kRespawnDelay);
}

void NavMeshMovement::Respawn() {
    const engine::Transform& start = *targertArray[0];
    // Placed while still switched off, so it does not reappear at the spot where it died.
    transform().SetPositionAndRotation(start.position(), start.rotation());
    gameObject().SetActive(true);
}

void NavMeshMovement::ResetClassState() {
    Finddistance = false;
    Range = false;
}

void NavMeshMovement::Bind(engine::ClassRegistry& r) {
    // The Method names are what Invoke looks up: Walk, Civillian_voice, delayragdoll and Respawn
    // must stay spelled as in those calls.
    engine::Class<NavMeshMovement>(r, "NavMeshMovement")
        .Field("agent", &NavMeshMovement::agent)
        .Field("increment", &NavMeshMovement::increment)
        .Field("incremented", &NavMeshMovement::incremented)
        .Field("destination", &NavMeshMovement::destination)
        .Field("MovingPoints", &NavMeshMovement::MovingPoints)
        .Field("pointCount", &NavMeshMovement::pointCount)
        .Field("distance", &NavMeshMovement::distance)
        .Field("previousVel", &NavMeshMovement::previousVel)
        .Field("targertArray", &NavMeshMovement::targertArray)
        .Field("canMove", &NavMeshMovement::canMove)
        .Field("Helpsound", &NavMeshMovement::Helpsound)
        .Field("Referencmovingpoint", &NavMeshMovement::Referencmovingpoint)
        .Field("agentDestination", &NavMeshMovement::agentDestination)
        .Field("targetSwitchDistance", &NavMeshMovement::targetSwitchDistance)
        .Field("LookRadius", &NavMeshMovement::LookRadius)
        .Field("animator", &NavMeshMovement::animator)
        .Field("AIsoundDelay", &NavMeshMovement::AIsoundDelay)
        .Field("getdirection", &NavMeshMovement::getdirection)
        .Field("getforce", &NavMeshMovement::getforce)
        .Field("tempPedsRagdoll", &NavMeshMovement::tempPedsRagdoll)
        .Field("PedsRagdoll", &NavMeshMovement::PedsRagdoll)
        .Field("IsLive", &NavMeshMovement::IsLive)
        .Method("Civillian_voice", &NavMeshMovement::Civillian_voice)
        .Method("Delay", &NavMeshMovement::Delay)
        .Method("Walk", &NavMeshMovement::Walk)
        .Method("PauseMovement", &NavMeshMovement::PauseMovement)
        .Method("ResumeMovement", &NavMeshMovement::ResumeMovement)
        .Method("delayragdoll", &NavMeshMovement::delayragdoll)
        .Method("Dead", &NavMeshMovement::Dead)
        .Method("Respawn", &NavMeshMovement::Respawn);
}

}  // namespace game
