#include "engine/packages/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/packages/TrafficCar.h"
#include "engine/packages/TrafficLane.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();
// The probe starts this far ahead of the front: off the car's own skin, and outside the margin
// that the physics gives the car's bounding box, so it never tests the car itself.
constexpr float kProbeMargin = 0.1f;
// A probe that found the way clear stands for this many steps, looking as much farther ahead
// as the car can go meanwhile; so does one that met a traffic car going the same way, whose
// room is followed from the two cars' moves meanwhile. One that met anything else is cast again
// every step. Cars are staggered by their serial so that the casts spread over the steps.
constexpr int kProbeSteps = 4;
// Heading against heading (cosine) from which a car met ahead counts as going the same way.
constexpr float kSameWay = 0.9f;

// The speed from which a car still stops within `room` metres braking at `braking`, given that
// what it follows goes on at `leadSpeed`.
float SafeSpeed(float room, float leadSpeed, float braking) {
    if (room <= 0) return 0;
    return std::sqrt(leadSpeed * leadSpeed + 2 * braking * room);
}

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

TrafficSystem& InstallTraffic(World& world) {
    return world.Add(std::make_unique<TrafficSystem>(world));
}

void TrafficSystem::AddLane(TrafficLane& lane) {
    lane.system_ = this;
    if (std::find(lanes_.begin(), lanes_.end(), &lane) == lanes_.end()) lanes_.push_back(&lane);
}

void TrafficSystem::RemoveLane(TrafficLane& lane) {
    for (TrafficCar* car : lane.cars_) {
        car->joined_ = nullptr;
        waiting_.push_back(car);
    }
    lane.cars_.clear();
    EraseOne(lanes_, &lane);
    lane.system_ = nullptr;
}

void TrafficSystem::AddCar(TrafficCar& car) {
    car.system_ = this;
    if (car.left_) return;
    if (car.serial_ == 0) car.serial_ = nextSerial_++;
    if (std::find(waiting_.begin(), waiting_.end(), &car) == waiting_.end()) {
        waiting_.push_back(&car);
    }
}

void TrafficSystem::RemoveCar(TrafficCar& car) {
    if (car.joined_) EraseOne(car.joined_->cars_, &car);
    // A car that was following it by its kept room looks again.
    for (TrafficLane* lane : lanes_) {
        for (TrafficCar* other : lane->cars_) {
            if (other->blocker_ != &car) continue;
            other->blocker_ = nullptr;
            other->castIn_ = 0;
        }
    }
    EraseOne(waiting_, &car);
    car.joined_ = nullptr;
    car.blocker_ = nullptr;
    car.system_ = nullptr;
}

void TrafficSystem::SceneUnloading(Scene&) {
    for (TrafficLane* lane : lanes_) {
        for (TrafficCar* car : lane->cars_)
            car->joined_ = nullptr;
        lane->cars_.clear();
    }
    waiting_.clear();
}

void TrafficSystem::FixedStep(float deltaTime) {
    if (!waiting_.empty()) JoinWaiting();
    physics_ = world_.Find<PhysicsWorld>();
    for (TrafficLane* lane : lanes_)
        StepLane(*lane, deltaTime);
}

void TrafficSystem::JoinWaiting() {
    std::size_t kept = 0;
    for (TrafficCar* car : waiting_) {
        if (TrafficLane* lane = LaneFor(*car)) {
            Join(*car, *lane);
        } else {
            waiting_[kept++] = car;
        }
    }
    waiting_.resize(kept);
}

TrafficLane* TrafficSystem::LaneFor(const TrafficCar& car) const {
    if (car.lane.Raw()) {
        // A lane of its own: wait for it while it is switched off; a destroyed one never comes.
        TrafficLane* own = car.lane.TryGet();
        return own && own->system_ == this && own->length() > 0 ? own : nullptr;
    }
    const Vec3 at = car.transform().position();
    TrafficLane* nearest = nullptr;
    float best = kNoLimit;
    for (TrafficLane* lane : lanes_) {
        if (!(lane->length() > 0)) continue;
        const float d = glm::distance(at, lane->PointAt(lane->NearestDistance(at)));
        if (d < best) {
            best = d;
            nearest = lane;
        }
    }
    return nearest;
}

void TrafficSystem::Join(TrafficCar& car, TrafficLane& lane) {
    Rigidbody* body = car.gameObject().GetComponent<Rigidbody>();
    car.body_ = body;
    // The lane moves the car; the simulation must not.
    if (body && !body->isKinematic()) body->SetIsKinematic(true);
    car.along_ = lane.NearestDistance(car.transform().position());
    car.speed_ = 0;
    car.placed_ = false;
    car.blocker_ = nullptr;
    car.castIn_ = static_cast<int>(car.serial_ % kProbeSteps);
    car.joined_ = &lane;
    auto at = std::upper_bound(
        lane.cars_.begin(), lane.cars_.end(), car.along_,
        [](float along, const TrafficCar* other) { return along < other->along_; });
    lane.cars_.insert(at, &car);
}

void TrafficSystem::Leave(TrafficCar& car) {
    car.joined_ = nullptr;
    car.left_ = true;
    car.speed_ = 0;
    car.blocker_ = nullptr;
}

void TrafficSystem::StepLane(TrafficLane& lane, float deltaTime) {
    std::vector<TrafficCar*>& cars = lane.cars_;
    bool anyLeft = false;
    for (TrafficCar* car : cars) {
        const Rigidbody* body = car->body_.TryGet();
        if (body && !body->isKinematic()) {
            Leave(*car);
            anyLeft = true;
            continue;
        }
        // Distances run on past the end of a loop during a step and are brought back here.
        if (lane.loop && car->along_ >= lane.length_) car->along_ -= lane.length_;
    }
    if (anyLeft) {
        cars.erase(std::remove_if(cars.begin(), cars.end(),
                                  [](const TrafficCar* c) { return c->joined_ == nullptr; }),
                   cars.end());
    }
    // Cars keep their order (none overtakes); only a wrap round the loop moves one to the front.
    for (std::size_t i = 1; i < cars.size(); ++i) {
        for (std::size_t j = i; j > 0 && cars[j - 1]->along_ > cars[j]->along_; --j)
            std::swap(cars[j - 1], cars[j]);
    }
    // From the back forward: each car sees the car ahead where the physics has it too, a step
    // behind where it is going, which errs only on the safe side.
    for (std::size_t i = 0; i < cars.size(); ++i)
        StepCar(lane, i, deltaTime);
}

void TrafficSystem::StepCar(TrafficLane& lane, std::size_t index, float deltaTime) {
    std::vector<TrafficCar*>& cars = lane.cars_;
    TrafficCar& car = *cars[index];
    const float braking = std::max(car.braking, 0.1f);
    float target = std::max(0.0f, std::min(car.speed, lane.speedLimit));

    const TrafficCar* ahead = nullptr;
    float aheadAt = 0;
    if (index + 1 < cars.size()) {
        ahead = cars[index + 1];
        aheadAt = ahead->along_;
    } else if (lane.loop && cars.size() > 1) {
        ahead = cars.front();
        aheadAt = ahead->along_ + lane.length_;
    }
    // How far along the lane the car may still go this step and beyond.
    float limitAt = kNoLimit;
    if (ahead) {
        limitAt = aheadAt - (ahead->length + car.length) / 2 - car.gap;
        target = std::min(target, SafeSpeed(limitAt - car.along_, ahead->speed_, braking));
    } else if (!lane.loop) {
        limitAt = lane.length_;
        target = std::min(target, SafeSpeed(limitAt - car.along_, 0, braking));
    }
    // The probe need not reach the car ahead, whose gap is kept above; stopping short of its
    // bounding box spares the physics a narrow test.
    const float clear = ahead ? aheadAt - car.along_ - (ahead->length + car.length) / 2 : kNoLimit;
    const float reach = std::min(car.probeDistance, clear - 2 * kProbeMargin);
    // How far the car can go before its next cast, at the most: what a clear cast must see too.
    const float later =
        (kProbeSteps - 1) * deltaTime *
        (std::max(car.speed_, target) + kProbeSteps * deltaTime * std::max(car.acceleration, 0.0f));
    const float probeRoom = ProbeRoom(
        car, ahead, reach, std::max(0.0f, std::min(later, clear - 2 * kProbeMargin - reach)));
    if (probeRoom < kNoLimit) {
        limitAt = std::min(limitAt, car.along_ + probeRoom);
        target = std::min(target, SafeSpeed(probeRoom, 0, braking));
    }

    const float speed = std::min(target, car.speed_ + car.acceleration * deltaTime);
    float next = car.along_ + speed * deltaTime;
    if (next > limitAt) next = std::max(car.along_, limitAt);
    // The speed it really made, so that the car behind sees it as it is.
    car.speed_ = deltaTime > 0 ? (next - car.along_) / deltaTime : 0;
    if (next == car.along_ && car.placed_) return;
    car.along_ = next;
    Place(car, lane);
}

float TrafficSystem::ProbeRoom(TrafficCar& car, const TrafficCar* ahead, float reach, float extra) {
    if (car.castIn_ > 0) {
        --car.castIn_;
        const TrafficCar* blocker = car.blocker_;
        if (!blocker) return kNoLimit;
        if (blocker->joined_) {
            // The room grows by what the car met went on along the probe, and shrinks by what
            // this car went on.
            const Transform& t = car.transform();
            return car.keptRoom_ + glm::dot(blocker->transform().position() - car.blockerFrom_ -
                                                (t.position() - car.castFrom_),
                                            car.castForward_);
        }
        car.castIn_ = 0;  // it left the traffic: look again
    }
    car.blocker_ = nullptr;
    if (!physics_ || !(reach > 0)) return kNoLimit;
    const Transform& t = car.transform();
    const Vec3 forward = t.forward();
    const Vec3 origin =
        t.position() + forward * (car.length / 2 + kProbeMargin) + t.up() * car.probeHeight;
    RaycastHit hit;
    if (!physics_->Raycast(origin, forward, hit, reach + extra, car.obstacleMask) ||
        hit.transform->IsChildOf(t)) {  // its own body reaches past `length`
        car.castIn_ = kProbeSteps - 1;
        return kNoLimit;
    }
    // Met only in the look beyond the probe: nothing to brake for yet, so cast again next step.
    if (hit.distance > reach) return kNoLimit;
    const TrafficCar* other =
        hit.rigidbody ? hit.rigidbody->gameObject().GetComponent<TrafficCar>() : nullptr;
    if (other && other->joined_) {
        // The car ahead on the lane is kept at its gap along the lane instead.
        if (other == ahead) return kNoLimit;
        // Two cars that see each other (at a crossing): the one that joined first goes.
        if (other->blocker_ == &car && car.serial_ < other->serial_) return kNoLimit;
    }
    car.blocker_ = other;
    const float room = hit.distance + kProbeMargin - car.gap;
    if (other && other->joined_ && glm::dot(other->transform().forward(), forward) > kSameWay) {
        car.castIn_ = kProbeSteps - 1;
        car.keptRoom_ = room;
        car.castFrom_ = t.position();
        car.castForward_ = forward;
        car.blockerFrom_ = other->transform().position();
    }
    return room;
}

void TrafficSystem::Place(TrafficCar& car, const TrafficLane& lane) {
    car.placed_ = true;
    const Vec3 at = lane.PointAt(car.along_);
    // Heading from the rear axle's point to the front one's rounds the corners.
    const Vec3 heading =
        lane.PointAt(car.along_ + car.length / 2) - lane.PointAt(car.along_ - car.length / 2);
    Transform& t = car.transform();
    if (glm::dot(heading, heading) > 1e-8f) {
        t.SetPositionAndRotation(at, LookRotation(heading, kUp));
    } else {
        t.SetPosition(at);
    }
}

}  // namespace engine
