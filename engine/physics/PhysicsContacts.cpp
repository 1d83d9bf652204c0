// Contact finding after each step, and delivery of the contacts and trigger entries that began.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics::BodyEntry;
using physics::ColliderEntry;
using physics::PairKey;
using physics::ToVec3;
using Mode = BodyEntry::Mode;

// ---- contacts -----------------------------------------------------------------------------

namespace {

// Whether a behaviour on the collider's object, or on its body's object, takes contacts or
// trigger entries: the only ones told of a contact, so pairs with none on either side are
// neither tracked nor described.
constexpr std::uint32_t kContactHooks = kHookCollision | kHookTrigger;

bool Listens(const ColliderEntry& c) {
    if (c.collider->gameObject().componentHooks() & kContactHooks) return true;
    return c.body && (c.body->rigidbody->gameObject().componentHooks() & kContactHooks);
}

// Whether any collider of the Bullet object may listen: false means none does. A body answers
// once a step (behaviours may be added between steps), sparing its many manifolds the walk to
// each collider's object.
bool MayListen(const btCollisionObject* object, std::int64_t step) {
    if (BodyEntry* b = physics::AsBody(object)) {
        if (b->listenStep != step) {
            auto listens = [](const GameObject* o) {
                return (o->componentHooks() & kContactHooks) != 0;
            };
            b->listenStep = step;
            b->mayListen = listens(b->object) || std::any_of(b->colliderObjects.begin(),
                                                             b->colliderObjects.end(), listens);
        }
        return b->mayListen;
    }
    const ColliderEntry* c = physics::AsCollider(object);
    return c && Listens(*c);
}

}  // namespace

std::vector<physics::PendingEvent> PhysicsWorld::FindNewContacts() {
    std::vector<physics::ManifoldItem>& items = items_;
    items.clear();
    // Every awake body answers here, all at once, rather than one by one along the manifolds:
    // the memory reads of their objects then overlap.
    const btAlignedObjectArray<btRigidBody*>& simulated = dynamics_->getNonStaticRigidBodies();
    for (int i = 0; i < simulated.size(); ++i)
        MayListen(simulated[i], stepIndex_);
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // A parked body that something moving runs into joins the simulation again.
        BodyEntry* body0 = physics::AsBody(m->getBody0());
        BodyEntry* body1 = physics::AsBody(m->getBody1());
        auto moving = [](const BodyEntry* e) {
            return e && e->mode != Mode::Parked && e->body->isActive();
        };
        const bool wake0 = body0 && body0->mode == Mode::Parked && moving(body1);
        const bool wake1 = body1 && body1->mode == Mode::Parked && moving(body0);
        const bool mayListen =
            MayListen(m->getBody0(), stepIndex_) || MayListen(m->getBody1(), stepIndex_);
        if (!mayListen && !wake0 && !wake1) continue;
        const btManifoldPoint& p = m->getContactPoint(0);
        ColliderEntry* a = physics::ColliderOf(m->getBody0(), p.m_partId0, p.m_index0);
        ColliderEntry* b = physics::ColliderOf(m->getBody1(), p.m_partId1, p.m_index1);
        if (!a || !b || a == b) continue;
        const bool listened = mayListen && (Listens(*a) || Listens(*b));
        if (!listened && !wake0 && !wake1) continue;
        const bool trigger = physics::IsTrigger(m->getBody0()) || physics::IsTrigger(m->getBody1());
        const float limit = trigger ? 0 : physics::kTouchDistance;
        bool touching = false;
        for (int k = 0; k < points && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= limit;
        if (listened) {
            const bool aFirst = a->serial < b->serial;
            items.push_back(
                {physics::KeyOf(*a, *b), m, aFirst ? a : b, aFirst ? b : a, aFirst, touching});
        }
        if (!touching || trigger) continue;
        if (wake0) unparkAfterStep_.push_back(body0);
        if (wake1) unparkAfterStep_.push_back(body1);
    }
    std::sort(items.begin(), items.end(),
              [](const physics::ManifoldItem& x, const physics::ManifoldItem& y) {
                  return x.key < y.key;
              });
    if (!released_.empty()) {
        touching_.insert(touching_.end(), released_.begin(), released_.end());
        released_.clear();
        std::sort(touching_.begin(), touching_.end());
        touching_.erase(std::unique(touching_.begin(), touching_.end()), touching_.end());
    }
    std::vector<physics::PendingEvent> events;
    std::vector<PairKey> now;
    now.reserve(items.size());
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i;
        bool touchingNow = false;
        while (end < items.size() && items[end].key == items[i].key) {
            touchingNow = touchingNow || items[end].touching;
            ++end;
        }
        const PairKey key = items[i].key;
        const bool before = std::binary_search(touching_.begin(), touching_.end(), key);
        if (touchingNow || before) now.push_back(key);
        if (touchingNow && !before) events.push_back(MakeEvent(i, end));
        i = end;
    }
    touching_.swap(now);
    return events;
}

physics::PendingEvent PhysicsWorld::MakeEvent(std::size_t begin, std::size_t end) const {
    const physics::ManifoldItem& item = items_[begin];
    auto velocityOf = [](const ColliderEntry& c) {
        if (!c.body) return Vec3(0);
        if (c.body->mode == Mode::Kinematic) return ToVec3(c.body->body->getLinearVelocity());
        return c.body->lastVelocity;
    };
    physics::PendingEvent e;
    e.first = Ref<Collider>(item.first->collider);
    e.second = Ref<Collider>(item.second->collider);
    e.trigger = physics::IsTrigger(item.manifold->getBody0()) ||
                physics::IsTrigger(item.manifold->getBody1());
    e.firstVelocity = velocityOf(*item.first);
    e.secondVelocity = velocityOf(*item.second);
    for (std::size_t i = begin; i < end; ++i) {
        const physics::ManifoldItem& part = items_[i];
        for (int k = 0; k < part.manifold->getNumContacts(); ++k) {
            const btManifoldPoint& p = part.manifold->getContactPoint(k);
            // Bullet's normal points from body 1 towards body 0.
            const Vec3 normal = ToVec3(p.m_normalWorldOnB);
            e.contacts.push_back(
                {ToVec3((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                 part.firstIsBody0 ? normal : -normal, p.getDistance()});
        }
    }
    return e;
}

namespace {

// Calls `call` on the enabled behaviours that take `hook`, on the collider's object and on its
// body's object when that is another one.
template <class F>
void Notify(World& world, Collider& side, std::uint32_t hook, std::string_view name, F&& call) {
    GameObject* objects[2] = {&side.gameObject(), nullptr};
    if (Rigidbody* body = side.attachedRigidbody(); body && &body->gameObject() != objects[0])
        objects[1] = &body->gameObject();
    for (GameObject* object : objects) {
        if (!object) continue;
        std::vector<Ref<Component>> receivers;
        for (const auto& component : object->components()) {
            if (component->hooks() & hook) receivers.emplace_back(component.get());
        }
        for (const Ref<Component>& receiver : receivers) {
            Component* c = receiver.TryGet();
            if (!c || !c->isActiveAndEnabled()) continue;
            world.Guard(*c, name, [&] { call(*c); });
        }
    }
}

Collision Describe(Collider& other, const Vec3& relativeVelocity,
                   const std::vector<ContactPoint>& contacts, bool flip) {
    Collision c;
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.rigidbody = other.attachedRigidbody();
    c.transform = c.rigidbody ? &c.rigidbody->transform() : &other.transform();
    c.relativeVelocity = relativeVelocity;
    c.contacts = contacts;
    if (flip) {
        for (ContactPoint& p : c.contacts)
            p.normal = -p.normal;
    }
    return c;
}

}  // namespace

// Every event of the step was collected before the first is delivered, and each target is
// checked again before its call: a behaviour may destroy or switch off anything on the way.
void PhysicsWorld::Deliver(const std::vector<physics::PendingEvent>& events) {
    for (const physics::PendingEvent& e : events) {
        Collider* first = e.first.TryGet();
        Collider* second = e.second.TryGet();
        if (!first || !second) continue;
        if (e.trigger) {
            Notify(world_, *first, kHookTrigger, "OnTriggerEnter",
                   [&](Component& c) { c.OnTriggerEnter(*second); });
            if (!e.first.TryGet() || !e.second.TryGet()) continue;
            Notify(world_, *second, kHookTrigger, "OnTriggerEnter",
                   [&](Component& c) { c.OnTriggerEnter(*first); });
            continue;
        }
        const Collision forFirst =
            Describe(*second, e.secondVelocity - e.firstVelocity, e.contacts, false);
        Notify(world_, *first, kHookCollision, "OnCollisionEnter",
               [&](Component& c) { c.OnCollisionEnter(forFirst); });
        if (!e.first.TryGet() || !e.second.TryGet()) continue;
        const Collision forSecond =
            Describe(*first, e.firstVelocity - e.secondVelocity, e.contacts, true);
        Notify(world_, *second, kHookCollision, "OnCollisionEnter",
               [&](Component& c) { c.OnCollisionEnter(forSecond); });
    }
}

}  // namespace engine
