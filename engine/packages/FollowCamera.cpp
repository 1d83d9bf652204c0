#include "engine/packages/FollowCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Casts past the target's own colliders: a ray that starts inside a collider does not see it,
// so each cast starts just beyond the last hit.
constexpr int kMaxOwnHits = 8;
constexpr float kPastHit = 0.01f;  // units
// A view cut shorter than this share of its length is looked for from higher up, in steps.
constexpr float kRiseShare = 0.6f;
constexpr float kRiseStep = 10;    // degrees
constexpr float kSteepest = 85;    // degrees: never straight down, where the heading is lost
constexpr float kGroundProbe = 2;  // units above the look point searched for the ground
// Metres the broadphase look round the camera's tube reaches beyond it: a prop's drawn parts
// (a tree's crown, a lamp's head) stand out this far past its collider.
constexpr float kNearMargin = 1.5f;

// Where the ray from `from` along `direction` enters the drawn box of `r` (its mesh's unit
// cube, so a sphere or cylinder counts by the box round it); none from inside it or past
// `limit`.
std::optional<float> DrawnEntry(const MeshRenderer& r, const Vec3& from, const Vec3& direction,
                                float limit) {
    const Mat4 toLocal = glm::inverse(r.transform().localToWorld());
    const Vec3 start = toLocal * glm::vec4(from, 1);
    const Vec3 way = toLocal * glm::vec4(direction, 0);
    float entry = -std::numeric_limits<float>::max();
    float exit = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(way[axis]) < 1e-9f) {
            if (std::abs(start[axis]) > 0.5f) return std::nullopt;
            continue;
        }
        const float a = (-0.5f - start[axis]) / way[axis];
        const float z = (0.5f - start[axis]) / way[axis];
        entry = std::max(entry, std::min(a, z));
        exit = std::min(exit, std::max(a, z));
    }
    if (entry > exit || entry < 0 || entry > limit) return std::nullopt;
    return entry;
}

}  // namespace

void FollowCamera::Bind(ClassRegistry& registry) {
    Class<FollowCamera>(registry, "FollowCamera")
        .Field("target", &FollowCamera::target)
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("headingOffset", &FollowCamera::headingOffset)
        .Field("collisionMask", &FollowCamera::collisionMask)
        .Field("collisionRadius", &FollowCamera::collisionRadius)
        .Field("returnSpeed", &FollowCamera::returnSpeed)
        .Field("returnPitchSpeed", &FollowCamera::returnPitchSpeed)
        .Field("lookXAxis", &FollowCamera::lookXAxis)
        .Field("lookYAxis", &FollowCamera::lookYAxis)
        .Field("turnSpeed", &FollowCamera::turnSpeed)
        .Field("recentreDelay", &FollowCamera::recentreDelay)
        .Field("recentreSpeed", &FollowCamera::recentreSpeed)
        .Field("minPitch", &FollowCamera::minPitch)
        .Field("maxPitch", &FollowCamera::maxPitch);
}

void FollowCamera::SwitchTarget(Transform* next, float newDistance, float newHeight) {
    target = next;
    distance = newDistance;
    height = newHeight;
    heading_.reset();
    Place();
}

void FollowCamera::LateUpdate() {
    Place(true);
    const Vec3 jolt = shake_.Step(world().time().deltaTime);
    if (jolt != Vec3(0)) transform().SetPosition(transform().position() + jolt);
}

void FollowCamera::Place() {
    Place(false);
}

float FollowCamera::Heading(const Transform& t) {
    if (auto flat = FlatHeading(t.rotation())) heading_ = *flat;
    return heading_.value_or(0.0f);
}

Vec3 FollowCamera::LookPoint(const Transform& t) const {
    const Transform& root = const_cast<Transform&>(t).root();
    if (&root == &t) return t.position();
    const Vec3 offset = glm::inverse(root.rotation()) * (t.position() - root.position());
    const float yaw = FlatHeading(root.rotation()).value_or(0.0f);
    return root.position() + QuatFromEuler(Vec3(0, yaw, 0)) * offset;
}

void FollowCamera::Place(bool eased) {
    Transform* t = target.TryGet();
    if (!t) return;
    const float dt = eased ? world().time().deltaTime : 0.0f;
    const Vec3 look = AboveGround(LookPoint(*t));
    const float length = std::hypot(distance, height);
    if (!(length > 1e-4f)) {
        transform().SetPosition(look);
        shown_ = 0.0f;
        return;
    }

    // The player's turn and tilt; a view set steeper or flatter than the limits keeps its own.
    const float base = glm::degrees(std::atan2(height, distance));
    const float lowest = std::min(base, minPitch);
    const float highest = std::max(base, std::min(maxPitch, kSteepest));
    if (auto* input = eased ? world().Find<Input>() : nullptr) {
        const float x = lookXAxis.empty() ? 0.0f : input->GetAxis(lookXAxis);
        const float y = lookYAxis.empty() ? 0.0f : input->GetAxis(lookYAxis);
        orbitYaw_ = NormalizeAngle(orbitYaw_ + x * turnSpeed * dt);
        if (orbitYaw_ > 180) orbitYaw_ -= 360;  // back behind the short way round
        orbitPitch_ -= y * turnSpeed * dt;
        idle_ = (x != 0 || y != 0) ? 0.0f : idle_ + dt;
        if (idle_ > recentreDelay && recentreSpeed > 0) {
            const float step = recentreSpeed * dt;
            orbitYaw_ -= std::clamp(orbitYaw_, -step, step);
            orbitPitch_ -= std::clamp(orbitPitch_, -step, step);
        }
    }
    orbitPitch_ = std::clamp(orbitPitch_, lowest - base, highest - base);
    const float heading = Heading(*t) + headingOffset + orbitYaw_;
    const Quat turn = QuatFromEuler(Vec3(0, heading, 0));
    auto along = [&](float pitch) {
        const float p = glm::radians(pitch);
        return turn * Vec3(0, std::sin(p), -std::cos(p));
    };

    // Cut short by a building: look from higher up where that sees the target from far enough.
    float pitch = std::clamp(base + orbitPitch_, lowest, highest);
    float clear = ClearLength(look, along(pitch), length);
    if (clear < kRiseShare * length) {
        for (float raised = pitch + kRiseStep; raised <= highest + 1e-3f; raised += kRiseStep) {
            const float there = ClearLength(look, along(raised), length);
            if (there >= kRiseShare * length) {
                pitch = raised;
                clear = there;
                break;
            }
        }
    }
    // Back down and back out at their own speeds; up and in at once.
    if (eased && shownPitch_ && returnPitchSpeed > 0 && pitch < *shownPitch_) {
        const float eased_pitch = std::max(pitch, *shownPitch_ - returnPitchSpeed * dt);
        if (eased_pitch != pitch) {
            pitch = eased_pitch;
            clear = ClearLength(look, along(pitch), length);
        }
    }
    float shown = clear;
    if (eased && shown_ && returnSpeed > 0 && clear > *shown_)
        shown = std::min(clear, *shown_ + returnSpeed * dt);
    // Pressed closer than the target's own size (a wall right behind it), the camera would sit
    // inside the target: it looks down from above, or from the other side, where either sees
    // the target from far enough; else from straight over it, which nothing in the open blocks.
    Vec3 direction = along(pitch);
    Vec3 pictureUp = kUp;
    if (shown < OwnReach(look, direction)) {
        const Quat front = QuatFromEuler(Vec3(0, heading + 180, 0));
        const float p = glm::radians(base);
        const Vec3 ways[] = {along(kSteepest), front * Vec3(0, std::sin(p), -std::cos(p))};
        bool found = false;
        for (const Vec3& way : ways) {
            const float there = ClearLength(look, way, length);
            if (there >= OwnReach(look, way) && there >= kRiseShare * length) {
                direction = way;
                shown = there;
                found = true;
                break;
            }
        }
        if (!found) {
            // Never inside the target, even where something lies on it: at least its own top.
            direction = kUp;
            shown = std::max(ClearLength(look, kUp, length), OwnReach(look, kUp));
            pictureUp = turn * kForward;  // the target's heading at the top of the picture
        }
    }
    shown_ = shown;
    shownPitch_ = pitch;
    transform().SetPosition(look + direction * shown);
    transform().LookAt(look, pictureUp);
}

float FollowCamera::OwnReach(const Vec3& from, const Vec3& direction) const {
    std::vector<Collider*> own;
    target.TryGet()->root().gameObject().GetComponentsInChildren<Collider>(own);
    float reach = 0;
    for (const Collider* c : own) {
        if (c->isTrigger() || !c->enabled()) continue;
        // Where the ray leaves the collider's box, slab by slab.
        const Bounds b = c->bounds();
        float entry = 0;
        float exit = std::numeric_limits<float>::max();
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(direction[axis]) < 1e-6f) {
                if (from[axis] < b.min()[axis] || from[axis] > b.max()[axis]) exit = -1;
                continue;
            }
            const float a = (b.min()[axis] - from[axis]) / direction[axis];
            const float z = (b.max()[axis] - from[axis]) / direction[axis];
            entry = std::max(entry, std::min(a, z));
            exit = std::min(exit, std::max(a, z));
        }
        if (entry <= exit) reach = std::max(reach, exit);
    }
    return reach > 0 ? reach + std::max(collisionRadius, 0.0f) : 0.0f;
}

Vec3 FollowCamera::AboveGround(Vec3 look) const {
    auto* physics = world().Find<PhysicsWorld>();
    if (!physics || collisionMask == 0) return look;
    const Transform& own = target.TryGet()->root();
    // A form's root lies on the street, a hair inside it: casts from there would meet the
    // street's underside and pull the camera into the ground.
    const Vec3 from = look + kUp * kGroundProbe;
    RaycastHit hit;
    if (physics->Raycast(from, -kUp, hit, kGroundProbe, collisionMask, &own))
        look.y = std::max(look.y, hit.point.y + std::max(collisionRadius, 0.0f) + kPastHit);
    return look;
}

float FollowCamera::ClearLength(const Vec3& from, const Vec3& direction, float length) const {
    return ClearLength(world(), target.TryGet()->root(), collisionMask, collisionRadius, from,
                       direction, length);
}

float FollowCamera::ClearLength(World& world, const Transform& own, int collisionMask,
                                float collisionRadius, const Vec3& from, const Vec3& direction,
                                float length) {
    auto* physics = world.Find<PhysicsWorld>();
    if (!physics || collisionMask == 0) return length;
    const float radius = std::max(collisionRadius, 0.0f);
    // In the open nothing but the target comes near the tube: no ray could find anything.
    const Vec3 to = from + direction * (length + radius);
    const Vec3 reach(radius + kNearMargin);
    const std::vector<Collider*> near = physics->CollidersNear(
        glm::min(from, to) - reach, glm::max(from, to) + reach, collisionMask);
    if (std::all_of(near.begin(), near.end(),
                    [&](const Collider* c) { return c->transform().IsChildOf(own); })) {
        return length;
    }

    // What the scenery there draws counts as well as its colliders: a tree's crown is wider
    // than its trunk's collider, and a camera inside it shows nothing but leaves.
    std::vector<MeshRenderer*> drawn;
    std::vector<MeshRenderer*> parts;
    for (Collider* c : near) {
        if (c->transform().IsChildOf(own)) continue;
        parts.clear();
        c->gameObject().GetComponentsInChildren<MeshRenderer>(parts);
        for (MeshRenderer* r : parts)
            if (r->enabled() && std::find(drawn.begin(), drawn.end(), r) == drawn.end())
                drawn.push_back(r);
    }

    // The ray along the middle and four along the sides of the tube.
    const Vec3 side = glm::normalize(std::abs(direction.y) > 0.99f ? glm::cross(direction, kForward)
                                                                   : glm::cross(direction, kUp));
    const Vec3 up = glm::cross(side, direction);
    const Vec3 offsets[] = {Vec3(0), side * radius, -side * radius, up * radius, -up * radius};

    float nearest = length + radius;
    for (const Vec3& offset : offsets) {
        for (const MeshRenderer* r : drawn) {
            if (auto entry = DrawnEntry(*r, from + offset, direction, nearest))
                nearest = std::min(nearest, *entry);
        }
        float travelled = 0;
        for (int i = 0; i < kMaxOwnHits; ++i) {
            RaycastHit hit;
            const Vec3 start = from + offset + direction * travelled;
            if (!physics->Raycast(start, direction, hit, nearest - travelled, collisionMask)) break;
            const Transform* struck = hit.collider ? &hit.collider->transform() : hit.transform;
            if (!struck || !struck->IsChildOf(own)) {
                nearest = std::min(nearest, travelled + hit.distance);
                break;
            }
            travelled += hit.distance + kPastHit;
            if (travelled >= nearest) break;
        }
    }
    return std::clamp(nearest - radius, 0.0f, length);
}

}  // namespace engine
