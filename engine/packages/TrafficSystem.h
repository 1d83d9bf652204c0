#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class PhysicsWorld;
class TrafficCar;
class TrafficLane;

// Drives every traffic car once per fixed step, before the physics step, in one loop over the
// lanes. Each lane keeps its cars ordered by distance along it, so the car ahead is the next one
// in that order and finding it costs nothing; a step allocates nothing. Cars and lanes sign in
// when enabled and out when switched off; a car waits until its lane (or any lane) is there.
class TrafficSystem : public System {
public:
    explicit TrafficSystem(World& world) : world_(world) {}

    void FixedStep(float deltaTime) override;
    void SceneUnloading(Scene& scene) override;

    void AddLane(TrafficLane& lane);
    void RemoveLane(TrafficLane& lane);
    void AddCar(TrafficCar& car);
    void RemoveCar(TrafficCar& car);

    std::size_t laneCount() const { return lanes_.size(); }
    std::size_t waitingCount() const { return waiting_.size(); }

private:
    void JoinWaiting();
    TrafficLane* LaneFor(const TrafficCar& car) const;
    void Join(TrafficCar& car, TrafficLane& lane);
    void Leave(TrafficCar& car);
    void StepLane(TrafficLane& lane, float deltaTime);
    void StepCar(TrafficLane& lane, std::size_t index, float deltaTime);
    // Metres the car may still advance before what its probe meets within `reach` of its front,
    // less its gap; infinite when the way is clear. `extra` metres more are looked at beyond
    // `reach` when the answer is to stand for the next steps too.
    float ProbeRoom(TrafficCar& car, const TrafficCar* ahead, float reach, float extra);
    void Place(TrafficCar& car, const TrafficLane& lane);

    World& world_;
    PhysicsWorld* physics_ = nullptr;
    std::vector<TrafficLane*> lanes_;
    std::vector<TrafficCar*> waiting_;
    std::uint64_t nextSerial_ = 1;
};

// Adds the traffic system to a world; install it before physics so that cars move before the
// physics step takes in what moved.
TrafficSystem& InstallTraffic(World& world);

}  // namespace engine
