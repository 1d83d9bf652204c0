#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/DetourHandles.h"
#include "engine/nav/NavMeshInput.h"
#include "engine/nav/NavSettings.h"

struct dtCrowdAgent;

namespace engine {

class NavMeshAgent;

// What the live scene's navigation mesh is and where it came from.
struct NavMeshInfo {
    bool present = false;
    bool fromCache = false;           // read from the cache rather than built
    bool shipped = false;             // read from the meshes shipped with the scenes
    std::filesystem::path cacheFile;  // empty when caching is off
    std::uint64_t key = 0;            // content hash of geometry and build settings
    int tiles = 0;
    int polygons = 0;
};

// Builds (or reads from the cache) the navigation mesh when a scene loads and runs the crowd of
// agents on it after LateUpdate. Path searches go through the crowd's queue with a fixed
// iteration budget per frame, so many agents asking at once spread their searches over frames.
class NavigationSystem : public System {
public:
    NavigationSystem(World& world, NavSettings settings);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    void LateStep(float deltaTime) override;
    void SceneUnloading(Scene& scene) override;
    void SceneLoaded(Scene& scene) override;

    const NavSettings& settings() const { return settings_; }
    const NavMeshInfo& navMesh() const { return info_; }
    // Agents on the mesh now.
    int crowdSize() const;
    // The surfaces and obstacles of `scene` that a build would use; bad boxes are reported and
    // left out.
    NavMeshInput CollectInput(Scene& scene) const;

private:
    friend class NavMeshAgent;

    // Called by the agents.
    void Join(NavMeshAgent& agent);
    void Leave(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, const Vec3& target);
    bool Warp(NavMeshAgent& agent, const Vec3& position);
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
    float RemainingDistance(const NavMeshAgent& agent) const;
    bool PathPending(const NavMeshAgent& agent) const;

    void LoadOrBuild(Scene& scene);
    bool Place(NavMeshAgent& agent, const Vec3& position);
    void TakeOut(NavMeshAgent& agent);
    void FollowOutsideMove(NavMeshAgent& agent);
    enum class Sent { No, Slid, Search };
    void SendDestinations();
    // Not sent when the agent is still searching, or when it needs a new search and
    // `mayStartSearch` is false.
    Sent SendDestination(NavMeshAgent& agent, bool mayStartSearch);
    void UpdateParameters(NavMeshAgent& agent);
    float SteeringSpeed(const NavMeshAgent& agent, const dtCrowdAgent& state) const;
    void MoveObject(NavMeshAgent& agent, float deltaTime);
    void CheckValues(NavMeshAgent& agent);

    World& world_;
    NavSettings settings_;
    NavMeshInfo info_;
    NavMeshPtr mesh_;
    NavMeshQueryPtr query_;
    CrowdPtr crowd_;
    std::vector<NavMeshAgent*> agents_;
    std::size_t nextToSend_ = 0;  // where the next frame starts handing out searches
};

}  // namespace engine
