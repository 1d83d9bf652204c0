// Index: conversions and Detour crowd parameters at the top; then the sections marked "----":
// the mesh (collect, load from the cache or build), agents joining and leaving (placing on the
// mesh, value checks), requests from the agents (destination, warp, path queries), and the
// frame (LateStep: destinations sent, parameters, steering speed, moving the objects).
#include "engine/nav/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "agents keep 32-bit polygon references");

namespace {

constexpr int kQueryNodes = 2048;
// A goal that moves no further than this slides the end of the current path; a longer move
// gets a new search.
constexpr float kSlideDistance = 2.0f;
constexpr float kSameGoal = 1e-3f;        // metres: a destination this close is the same one
constexpr float kMovedTolerance = 1e-4f;  // metres: the object was moved by someone else
constexpr float kTurnMinSpeed = 0.05f;    // metres per second: slower than this, no turning
constexpr int kAvoidanceType = 0;
// Neighbours within 2.5 m of a walker of 0.5 m (0.7 s ahead at a run) are enough to steer
// round; a wider range finds more of them as the crowd grows denser, and the cost per agent
// with it.
constexpr float kCollisionRangeInRadii = 5;
// Braking is planned with this share of the acceleration; the rest is headroom for catching up
// when steering round others has held the agent back, so it still stops in time.
constexpr float kBrakingShare = 0.5f;

std::string Describe(const Vec3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

Vec3 ToVec3(const float* v) {
    return Vec3(v[0], v[1], v[2]);
}

bool Searching(const dtCrowdAgent& state) {
    return state.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           state.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool PositiveBox(const Vec3& size) {
    return size.x > 0 && size.y > 0 && size.z > 0 && std::isfinite(size.x) &&
           std::isfinite(size.y) && std::isfinite(size.z);
}

// Distance along the crowd's next corners, then straight on to the end of its corridor.
float CornerPathLength(const dtCrowdAgent& state) {
    float length = 0;
    Vec3 from = ToVec3(state.npos);
    for (int i = 0; i < state.ncorners; ++i) {
        const Vec3 corner = ToVec3(&state.cornerVerts[i * 3]);
        length += glm::distance(from, corner);
        from = corner;
    }
    const bool endSeen =
        state.ncorners > 0 && (state.cornerFlags[state.ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endSeen) length += glm::distance(from, ToVec3(state.corridor.getTarget()));
    return length;
}

dtCrowdAgentParams CrowdParams(const NavMeshAgent& agent) {
    dtCrowdAgentParams params;
    std::memset(&params, 0, sizeof params);
    params.radius = agent.radius;
    params.height = agent.height;
    params.maxAcceleration = agent.acceleration;
    params.maxSpeed = agent.speed;
    // Neighbours and walls this close are steered round; the path is straightened this far ahead.
    params.collisionQueryRange = agent.radius * kCollisionRangeInRadii;
    params.pathOptimizationRange = agent.radius * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                         DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    params.obstacleAvoidanceType = kAvoidanceType;
    params.queryFilterType = 0;
    return params;
}

}  // namespace

NavigationSystem::NavigationSystem(World& world, NavSettings settings)
    : world_(world), settings_(std::move(settings)) {
    ValidateNavSettings(settings_);
}

NavigationSystem::~NavigationSystem() {
    for (NavMeshAgent* agent : agents_) {
        agent->system_ = nullptr;
        agent->slot_ = NavMeshAgent::kNoSlot;
        agent->crowdIndex_ = -1;
    }
}

int NavigationSystem::crowdSize() const {
    return static_cast<int>(std::count_if(
        agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

// ---- the mesh -----------------------------------------------------------------------------

NavMeshInput NavigationSystem::CollectInput(Scene& scene) const {
    NavMeshInput input;
    scene.ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        const Mat4& toWorld = object.transform().localToWorld();
        for (NavMeshSurface* surface : object.GetComponents<NavMeshSurface>()) {
            if (!surface->enabled()) continue;
            if (!PositiveBox(surface->size)) {
                world_.log().Warning(object.Path() + ": NavMeshSurface size must be above 0 on " +
                                     "every axis, is " + Describe(surface->size) + "; left out");
                continue;
            }
            input.surfaces.push_back(NavBox::FromLocal(toWorld, surface->center, surface->size));
        }
        for (NavMeshObstacle* obstacle : object.GetComponents<NavMeshObstacle>()) {
            if (!obstacle->enabled()) continue;
            if (!PositiveBox(obstacle->size)) {
                world_.log().Warning(object.Path() + ": NavMeshObstacle size must be above 0 on " +
                                     "every axis, is " + Describe(obstacle->size) + "; left out");
                continue;
            }
            input.obstacles.push_back(NavBox::FromLocal(toWorld, obstacle->center, obstacle->size));
        }
    });
    return input;
}

void NavigationSystem::SceneUnloading(Scene&) {
    for (NavMeshAgent* agent : agents_)
        agent->crowdIndex_ = -1;
    // The crowd and the query point into the mesh, so they go first.
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    info_ = {};
}

void NavigationSystem::SceneLoaded(Scene& scene) {
    SceneUnloading(scene);
    LoadOrBuild(scene);
    if (!mesh_) return;

    query_.reset(dtAllocNavMeshQuery());
    crowd_.reset(dtAllocCrowd());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes)) || !crowd_ ||
        !crowd_->init(settings_.maxAgents, settings_.maxAgentRadius, mesh_.get())) {
        world_.log().Warning("navigation: out of memory for the crowd of scene '" + scene.name() +
                             "'; its agents will stay put");
        SceneUnloading(scene);
        return;
    }
    // A middling sampling pattern (about 22 velocities an agent a frame): smooth enough for
    // street crowds, and cheap enough for a few hundred agents.
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(kAvoidanceType);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(kAvoidanceType, &avoidance);

    for (NavMeshAgent* agent : agents_)
        Place(*agent, agent->transform().position());
}

void NavigationSystem::LoadOrBuild(Scene& scene) {
    Log& log = world_.log();
    const std::string where = "navigation: scene '" + scene.name() + "'";
    NavMeshInput input = CollectInput(scene);
    if (input.surfaces.empty()) {
        // Menus and other scenes without walkers have no surface: not news unless asked.
        log.Debug(where +
                  " has no usable NavMeshSurface, so no navigation mesh; its agents stay put");
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    info_.key = HashNavMeshInput(input, settings_.mesh);

    if (!settings_.shippedDir.empty() && std::filesystem::is_directory(settings_.shippedDir)) {
        // A mesh shipped for exactly this geometry spares a cold start the build.
        NavMeshCache shipped(settings_.shippedDir);
        NavMeshCache::Loaded loaded = shipped.Load(info_.key);
        if (!loaded.problem.empty()) {
            log.Warning("navigation: shipped mesh " + shipped.FileFor(info_.key).string() +
                        " not used, " + loaded.problem);
        }
        if (loaded.mesh) {
            mesh_ = std::move(loaded.mesh);
            info_.fromCache = true;
            info_.shipped = true;
            info_.cacheFile = shipped.FileFor(info_.key);
        }
    }
    std::filesystem::path cacheDir =
        settings_.useCache && !mesh_ ? ResolveNavCacheDir(settings_) : "";
    if (settings_.useCache && !mesh_ && cacheDir.empty()) {
        log.Info("navigation: no cache folder (neither XDG_CACHE_HOME nor HOME is set)");
    }
    NavMeshCache cache(cacheDir);
    if (!cacheDir.empty()) {
        info_.cacheFile = cache.FileFor(info_.key);
        NavMeshCache::Loaded loaded = cache.Load(info_.key);
        if (!loaded.problem.empty()) {
            log.Warning("navigation: cache file " + info_.cacheFile.string() + " not used, " +
                        loaded.problem + "; building the mesh again");
        }
        if (loaded.mesh) {
            mesh_ = std::move(loaded.mesh);
            info_.fromCache = true;
        }
    }
    if (!mesh_) {
        NavMeshBuildResult built = BuildNavMesh(input, settings_.mesh, log);
        if (!built.mesh) {
            log.Warning(where + ": no navigation mesh, " + built.error + "; its agents stay put");
            info_ = {};
            return;
        }
        mesh_ = std::move(built.mesh);
        if (!cacheDir.empty()) {
            std::string problem = cache.Save(info_.key, *mesh_);
            if (!problem.empty()) log.Warning("navigation: mesh not cached, " + problem);
        }
    }
    const NavMeshCounts counts = CountNavMesh(*mesh_);
    info_.present = true;
    info_.tiles = counts.tiles;
    info_.polygons = counts.polygons;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    log.Info(where + ": navigation mesh of " + std::to_string(counts.tiles) + " tiles, " +
             std::to_string(counts.polygons) + " polygons " +
             (info_.fromCache ? "read from " + info_.cacheFile.string() : "built") + " in " +
             std::to_string(ms) + " ms");
}

// ---- agents joining and leaving -----------------------------------------------------------

void NavigationSystem::Join(NavMeshAgent& agent) {
    if (agent.slot_ != NavMeshAgent::kNoSlot) return;
    agent.slot_ = agents_.size();
    agents_.push_back(&agent);
    agent.hasDestination_ = false;
    agent.destinationSent_ = false;
    agent.crowdIndex_ = -1;
    if (crowd_) Place(agent, agent.transform().position());
}

void NavigationSystem::Leave(NavMeshAgent& agent) {
    if (agent.slot_ == NavMeshAgent::kNoSlot) return;
    TakeOut(agent);
    NavMeshAgent* last = agents_.back();
    agents_[agent.slot_] = last;
    last->slot_ = agent.slot_;
    agents_.pop_back();
    agent.slot_ = NavMeshAgent::kNoSlot;
}

void NavigationSystem::TakeOut(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

bool NavigationSystem::Place(NavMeshAgent& agent, const Vec3& position) {
    TakeOut(agent);
    Transform& transform = agent.transform();
    agent.placedPosition_ = transform.position();
    agent.placedVersion_ = transform.version();
    if (!crowd_) return false;

    dtPolyRef poly = 0;
    float nearest[3];
    query_->findNearestPoly(&position.x, &settings_.placementExtents.x, crowd_->getFilter(0), &poly,
                            nearest);
    if (!poly) {
        if (!agent.warnedOffMesh_) {
            world_.log().Warning(agent.gameObject().Path() + ": NavMeshAgent at " +
                                 Describe(position) +
                                 " is not near the navigation mesh; it stays put");
        }
        agent.warnedOffMesh_ = true;
        return false;
    }
    agent.warnedOffMesh_ = false;
    CheckValues(agent);
    const dtCrowdAgentParams params = CrowdParams(agent);
    const int index = crowd_->addAgent(nearest, &params);
    if (index < 0) {
        world_.log().Warning(agent.gameObject().Path() + ": NavMeshAgent left out, the crowd is " +
                             "full (" + std::to_string(settings_.maxAgents) +
                             " agents, see NavSettings::maxAgents); it stays put");
        return false;
    }
    agent.crowdIndex_ = index;
    transform.SetPosition(ToVec3(crowd_->getAgent(index)->npos));
    agent.placedPosition_ = transform.position();
    agent.placedVersion_ = transform.version();
    return true;
}

// Bad values are clamped into range, with one warning per agent.
void NavigationSystem::CheckValues(NavMeshAgent& agent) {
    std::string bad;
    auto atLeast = [&](float& value, float low, const char* name) {
        if (value >= low) return;
        bad += std::string(bad.empty() ? "" : ", ") + name + " " + std::to_string(value);
        value = low;
    };
    atLeast(agent.speed, 0, "speed");
    atLeast(agent.angularSpeed, 0, "angularSpeed");
    atLeast(agent.acceleration, 0, "acceleration");
    atLeast(agent.stoppingDistance, 0, "stoppingDistance");
    atLeast(agent.radius, 0.01f, "radius");
    atLeast(agent.height, 0.01f, "height");
    if (bad.empty() || agent.warnedValues_) return;
    agent.warnedValues_ = true;
    world_.log().Warning(agent.gameObject().Path() + ": NavMeshAgent values out of range (" + bad +
                         "); clamped");
}

// ---- requests from the agents -------------------------------------------------------------

bool NavigationSystem::SetDestination(NavMeshAgent& agent, const Vec3& target) {
    const dtCrowdAgent* state = CrowdAgent(agent);
    if (!state || state->state == DT_CROWDAGENT_STATE_INVALID) return false;
    // Followers ask for the same point every frame: answer before any navmesh query.
    if (agent.hasDestination_ && glm::distance(target, agent.askedFor_) < kSameGoal &&
        state->targetState != DT_CROWDAGENT_TARGET_FAILED) {
        return true;
    }
    dtPolyRef poly = 0;
    float nearest[3];
    query_->findNearestPoly(&target.x, &settings_.destinationExtents.x, crowd_->getFilter(0), &poly,
                            nearest);
    if (!poly) return false;
    const Vec3 point = ToVec3(nearest);
    agent.askedFor_ = target;
    if (agent.hasDestination_ && glm::distance(point, agent.destination_) < kSameGoal &&
        state->targetState != DT_CROWDAGENT_TARGET_FAILED) {
        return true;
    }
    agent.hasDestination_ = true;
    agent.destinationSent_ = false;
    agent.destination_ = point;
    agent.destinationPoly_ = poly;
    return true;
}

bool NavigationSystem::Warp(NavMeshAgent& agent, const Vec3& position) {
    agent.hasDestination_ = false;
    agent.destinationSent_ = false;
    return Place(agent, position);
}

const dtCrowdAgent* NavigationSystem::CrowdAgent(const NavMeshAgent& agent) const {
    if (!crowd_ || agent.crowdIndex_ < 0) return nullptr;
    return crowd_->getAgent(agent.crowdIndex_);
}

bool NavigationSystem::PathPending(const NavMeshAgent& agent) const {
    const dtCrowdAgent* state = CrowdAgent(agent);
    return state && agent.hasDestination_ && (!agent.destinationSent_ || Searching(*state));
}

float NavigationSystem::RemainingDistance(const NavMeshAgent& agent) const {
    const dtCrowdAgent* state = CrowdAgent(agent);
    if (!state || !agent.hasDestination_) return 0;
    const Vec3 position = ToVec3(state->npos);
    if (!agent.destinationSent_ || state->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
        state->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        return glm::distance(position, agent.destination_);
    }
    float length = CornerPathLength(*state);
    // A search still running has only a first stretch of the path; guess the rest as straight.
    if (Searching(*state)) {
        length += glm::distance(ToVec3(state->corridor.getTarget()), agent.destination_);
    }
    return length;
}

// ---- the frame ----------------------------------------------------------------------------

void NavigationSystem::LateStep(float deltaTime) {
    if (!crowd_ || deltaTime <= 0) return;
    for (NavMeshAgent* agent : agents_)
        FollowOutsideMove(*agent);
    SendDestinations();
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ >= 0) UpdateParameters(*agent);
    }
    crowd_->update(deltaTime, nullptr);
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ >= 0) MoveObject(*agent, deltaTime);
    }
}

void NavigationSystem::FollowOutsideMove(NavMeshAgent& agent) {
    Transform& transform = agent.transform();
    if (transform.version() == agent.placedVersion_) return;
    const Vec3 position = transform.position();
    agent.placedVersion_ = transform.version();
    if (glm::distance(position, agent.placedPosition_) <= kMovedTolerance) return;
    if (Place(agent, position)) agent.destinationSent_ = false;
}

// Agents take turns, starting each frame after the last one served, so that a few agents whose
// goal changes every frame cannot keep the others waiting.
void NavigationSystem::SendDestinations() {
    int searches = 0;
    const std::size_t count = agents_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = (nextToSend_ + i) % count;
        NavMeshAgent& agent = *agents_[slot];
        if (agent.crowdIndex_ < 0 || !agent.hasDestination_ || agent.destinationSent_) continue;
        if (SendDestination(agent, searches < settings_.maxNewSearchesPerFrame) == Sent::Search) {
            ++searches;
            nextToSend_ = slot + 1;
        }
    }
}

NavigationSystem::Sent NavigationSystem::SendDestination(NavMeshAgent& agent, bool mayStartSearch) {
    dtCrowdAgent* state = crowd_->getEditableAgent(agent.crowdIndex_);
    // One search at a time per agent: replacing a search still in the queue would start it over,
    // and an agent whose goal moves every frame would never get its path. The newest destination
    // goes out once this one is done.
    if (Searching(*state)) return Sent::No;
    const float* goal = &agent.destination_.x;
    if (state->targetState == DT_CROWDAGENT_TARGET_VALID &&
        glm::distance(ToVec3(state->targetPos), agent.destination_) <= kSlideDistance &&
        state->corridor.moveTargetPosition(goal, query_.get(), crowd_->getFilter(0)) &&
        dtVdist2DSqr(state->corridor.getTarget(), goal) < kSameGoal * kSameGoal) {
        // The crowd replans towards targetRef and targetPos, so they follow the slid end.
        state->targetRef = state->corridor.getLastPoly();
        dtVcopy(state->targetPos, state->corridor.getTarget());
        agent.destinationSent_ = true;
        return Sent::Slid;
    }
    if (!mayStartSearch) return Sent::No;
    crowd_->requestMoveTarget(agent.crowdIndex_, agent.destinationPoly_, goal);
    agent.destinationSent_ = true;
    return Sent::Search;
}

void NavigationSystem::UpdateParameters(NavMeshAgent& agent) {
    CheckValues(agent);
    const dtCrowdAgent& state = *crowd_->getAgent(agent.crowdIndex_);
    dtCrowdAgentParams params = CrowdParams(agent);
    params.maxSpeed = SteeringSpeed(agent, state);
    crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

float NavigationSystem::SteeringSpeed(const NavMeshAgent& agent, const dtCrowdAgent& state) const {
    if (agent.stopped_) return 0;
    if (!agent.hasDestination_) return agent.speed;
    const bool pending = PathPending(agent);
    const float toStop = RemainingDistance(agent) - agent.stoppingDistance;
    if (!pending && toStop <= 0) return 0;
    float wanted = agent.speed;
    if (agent.autoBraking && !pending) {
        wanted = std::min(wanted, std::sqrt(2 * kBrakingShare * agent.acceleration * toStop));
    }
    // The crowd scales speed down by itself within two radii of the end of the path; lift the
    // limit there by the same factor (never above the set speed), so that a braking agent does
    // not get slowed twice and crawl the last stretch.
    const bool endSeen =
        state.ncorners > 0 && (state.cornerFlags[state.ncorners - 1] & DT_STRAIGHTPATH_END);
    if (endSeen) {
        const float slowRange = agent.radius * 2;
        const float toEnd = dtVdist2D(state.npos, &state.cornerVerts[(state.ncorners - 1) * 3]);
        if (toEnd < slowRange) {
            wanted = std::min(agent.speed, wanted * slowRange / std::max(toEnd, 1e-3f));
        }
    }
    return wanted;
}

void NavigationSystem::MoveObject(NavMeshAgent& agent, float deltaTime) {
    const dtCrowdAgent& state = *crowd_->getAgent(agent.crowdIndex_);
    if (state.state == DT_CROWDAGENT_STATE_INVALID) return;
    Transform& transform = agent.transform();
    const Vec3 position = ToVec3(state.npos);
    if (position != agent.placedPosition_) transform.SetPosition(position);

    const Vec3 flat(state.vel[0], 0, state.vel[2]);
    if (glm::length(flat) > kTurnMinSpeed && agent.angularSpeed > 0) {
        const Vec3 forward = transform.forward();
        const float current = glm::degrees(std::atan2(forward.x, forward.z));
        const float wanted = glm::degrees(std::atan2(flat.x, flat.z));
        float turn = NormalizeAngle(wanted - current);
        if (turn > 180) turn -= 360;
        const float most = agent.angularSpeed * deltaTime;
        turn = std::clamp(turn, -most, most);
        transform.SetRotation(AngleAxis(current + turn, kUp));
    }
    agent.placedPosition_ = transform.position();
    agent.placedVersion_ = transform.version();
}

}  // namespace engine
