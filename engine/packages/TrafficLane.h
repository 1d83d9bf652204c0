#pragma once

#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"

namespace engine {

class TrafficCar;
class TrafficSystem;

// One direction of a street for the traffic: a path through the lane's child transforms in child
// order, or through `points` (in the lane's own axes) when it has no children. Cars drive it from
// the first point on; a looping lane closes back to the first, an open one ends at the last,
// where its cars stop. The path is read when the lane is enabled; `Rebuild()` reads it again.
class TrafficLane : public Component {
public:
    static void Bind(ClassRegistry& registry);

    List<Vec3> points;      // lane axes; used only without child waypoints
    bool loop = true;       // the last point leads back to the first
    float speedLimit = 12;  // metres per second, >= 0

    void Rebuild();

    float length() const { return length_; }  // metres, the closing leg included on a loop
    int carCount() const { return static_cast<int>(cars_.size()); }
    // The point `distance` metres along the lane: wrapped on a loop, held to its ends otherwise.
    Vec3 PointAt(float distance) const;
    // The distance along the lane of the lane's point nearest to `position`.
    float NearestDistance(const Vec3& position) const;
    // `distance` brought into [0, length) on a loop, into [0, length] otherwise.
    float Wrap(float distance) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class TrafficSystem;

    TrafficSystem* system_ = nullptr;
    std::vector<Vec3> corners_;  // world positions, the first repeated at the end on a loop
    std::vector<float> at_;      // distance along the lane of each corner
    float length_ = 0;
    std::vector<TrafficCar*> cars_;  // ordered by distance along the lane
};

}  // namespace engine
