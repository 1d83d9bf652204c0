/*
 * Turns waypoints into a measured path and answers questions about it in metres. `Rebuild` fills
 * the corners, their running distances and the total length, and the other methods read only
 * these, so a waypoint moved later has no effect until the next `Rebuild`. The traffic system
 * places its cars with `PointAt` and finds where they join with `NearestDistance`.
 */
#include "engine/packages/TrafficLane.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/TrafficSystem.h"

namespace engine {

void TrafficLane::Bind(ClassRegistry& registry) {
    Class<TrafficLane>(registry, "TrafficLane")
        .Field("points", &TrafficLane::points)
        .Field("loop", &TrafficLane::loop)
        .Field("speedLimit", &TrafficLane::speedLimit)
        .Method("Rebuild", &TrafficLane::Rebuild);
}

void TrafficLane::OnEnable() {
    // Measured before the lane is offered to the system, which passes over lanes of length 0.
    Rebuild();
    if (auto* traffic = world().Find<TrafficSystem>()) {
        traffic->AddLane(*this);
    } else {
        world().log().Warning("TrafficLane on " + gameObject().Path() +
                              ": the world has no traffic system; no car drives it");
    }
}

void TrafficLane::OnDisable() {
    // The system puts this lane's cars back on its waiting list.
    if (system_) system_->RemoveLane(*this);
}

void TrafficLane::Rebuild() {
    corners_.clear();
    at_.clear();
    const Transform& self = transform();
    if (self.childCount() > 0) {
        for (const Transform* child : self.children())
            corners_.push_back(child->position());
    } else {
        for (const Vec3& p : points)
            corners_.push_back(self.TransformPoint(p));
    }
    // Repeating the first corner makes the closing stretch an ordinary leg, so the code below
    // needs no special case for loops.
    if (loop && corners_.size() > 1) corners_.push_back(corners_.front());
    float total = 0;
    for (std::size_t i = 0; i < corners_.size(); ++i) {
        if (i > 0) total += glm::distance(corners_[i - 1], corners_[i]);
        at_.push_back(total);
    }
    length_ = total;
}

float TrafficLane::Wrap(float distance) const {
    if (!(length_ > 0)) return 0;
    if (!loop) return std::clamp(distance, 0.0f, length_);
    // `fmod` keeps the sign: on a 100 metre loop, -3 stays -3 and becomes 97 below.
    float d = std::fmod(distance, length_);
    if (d < 0) d += length_;
    // Adding the length to a tiny negative remainder can round up to the length itself, which must
    // read as 0.
    return d >= length_ ? 0 : d;
}

Vec3 TrafficLane::PointAt(float distance) const {
    if (corners_.empty()) return transform().position();
    if (corners_.size() == 1 || !(length_ > 0)) return corners_.front();
    const float d = Wrap(distance);
    // The leg that holds `d`: the last corner at or before it.
    auto after = std::upper_bound(at_.begin(), at_.end(), d);
    std::size_t leg = after == at_.begin() ? 0 : static_cast<std::size_t>(after - at_.begin()) - 1;
    // At the very end of an open lane the search yields the last corner, which starts no leg.
    leg = std::min(leg, corners_.size() - 2);
    const float legLength = at_[leg + 1] - at_[leg];
    const float t = legLength > 0 ? (d - at_[leg]) / legLength : 0;
    return glm::mix(corners_[leg], corners_[leg + 1], std::clamp(t, 0.0f, 1.0f));
}

float TrafficLane::NearestDistance(const Vec3& position) const {
    float best = 0;
    float bestGap = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 1 < corners_.size(); ++i) {
        const Vec3 a = corners_[i];
        const Vec3 leg = corners_[i + 1] - a;
        const float legLength2 = glm::dot(leg, leg);
        // Projects the position onto the leg and holds it between the ends; a leg of no length
        // counts as its start.
        const float t =
            legLength2 > 0 ? std::clamp(glm::dot(position - a, leg) / legLength2, 0.0f, 1.0f) : 0;
        const float gapHere = glm::distance(position, a + leg * t);
        // On a tie the earlier leg wins.
        if (gapHere < bestGap) {
            bestGap = gapHere;
            best = at_[i] + t * (at_[i + 1] - at_[i]);
        }
    }
    return Wrap(best);
}

}  // namespace engine
