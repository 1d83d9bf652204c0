/*
 * Builds small physics worlds from JSON text and steps them in frames of 0.02 s, so that a test
 * can state a scene in a few strings and read the results back. The JSON helpers and constants are
 * joined into one scene string; PhysicsScene then registers the component classes, installs
 * physics and loads that string, in this order. After that a test alternates Step with calls on
 * components found by object path. Contacts reach the test through the CallRecord that Calls
 * filters, or through the recorder's own list.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Records "<object>.OnCollisionEnter(<other object>)" and "<object>.OnTriggerEnter(<other>)",
// and keeps each Collision it was given.
class ContactRecorder : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override {
        Add("OnCollisionEnter", collision.gameObject->name());
        collisions.push_back(collision);
    }
    void OnTriggerEnter(engine::Collider& other) override {
        Add("OnTriggerEnter", other.gameObject().name());
    }
    std::vector<engine::Collision> collisions;

private:
    void Add(const char* hook, const std::string& other) {
        world().Get<testing_support::CallRecord>().Add(name() + "." + hook + "(" + other + ")");
    }
};

// Moves its object along +Z at `speed` each fixed step: through its Rigidbody (MovePosition)
// when it has one, else, or with `byTransform`, by setting the transform.
class Mover : public engine::Component {
public:
    void FixedUpdate() override {
        // Starts from the transform's present position, so a test that sets the transform between
        // steps shifts the path. With speed 5 and a step of 0.02 s the object advances 0.1.
        const engine::Vec3 next =
            transform().position() + engine::Vec3(0, 0, speed * world().time().fixedDeltaTime);
        auto* body = gameObject().GetComponent<engine::Rigidbody>();
        if (body && !byTransform) {
            body->MovePosition(next);
        } else {
            transform().SetPosition(next);
        }
    }
    float speed = 5;
    bool byTransform = false;
};

inline void RegisterTestClasses(engine::ClassRegistry& registry) {
    engine::RegisterPhysicsClasses(registry);
    engine::Class<ContactRecorder>(registry, "ContactRecorder");
    engine::Class<Mover>(registry, "Mover")
        .Field("speed", &Mover::speed)
        .Field("byTransform", &Mover::byTransform);
}

// A headless world with physics, its classes and a scene loaded from `json`.
class PhysicsScene {
public:
    explicit PhysicsScene(const std::string& json,
                          const std::function<void(engine::ClassRegistry&)>& more = {})
        : t([&](engine::ClassRegistry& r) {
              RegisterTestClasses(r);
              if (more) more(r);
          }),
          physics(engine::InstallPhysics(*t.world)) {
        t.Load(json);
    }

    engine::GameObject& Find(const std::string& path) { return t.Find(path); }
    template <class T>
    T& Get(const std::string& path) {
        // A missing component throws with the path in the message, so a typing error in scene data
        // fails the test instead of dereferencing null.
        T* c = Find(path).GetComponent<T>();
        if (!c) throw std::runtime_error(path + " has no such component");
        return *c;
    }
    engine::Vec3 Position(const std::string& path) { return Find(path).transform().position(); }
    void Step(int frames = 1) { t.Step(frames, 0.02f); }
    std::vector<std::string> Calls(const std::string& prefix = "") const {
        return t.record->Matching(prefix);
    }

    // Must stay declared before `physics`: members are initialised in declaration order, and
    // InstallPhysics needs the world that `t` creates.
    testing_support::TestWorld t;
    engine::PhysicsWorld& physics;
};

// An object entry of scene data.
inline std::string ObjectJson(const std::string& name, const std::string& position,
                              const std::string& components, const std::string& extra = "") {
    // `position` is a JSON array as text. `extra` lands right after it, so it has to bring its own
    // leading comma, as in `, "scale": [2, 1, 1]`.
    return R"({"name": ")" + name + R"(", "position": )" + position + extra +
           R"(, "components": [)" + components + "]}";
}

inline std::string SceneJson(const std::vector<std::string>& objects) {
    std::string all;
    for (const std::string& o : objects)
        all += (all.empty() ? "" : ", ") + o;
    return R"({"objects": [)" + all + "]}";
}

// These are plain pointers, so joining two of them with + needs a std::string on one side.
inline const char* kFloatingBody = R"({"type": "Rigidbody", "fields": {"useGravity": false}})";
inline const char* kKinematicBody = R"({"type": "Rigidbody", "fields": {"isKinematic": true}})";
inline const char* kBox = R"({"type": "BoxCollider"})";
inline const char* kBall = R"({"type": "SphereCollider"})";
inline const char* kRecorder = R"({"type": "ContactRecorder"})";
// A box 1 high centred at y = -0.5 has its top at y = 0, so a unit cube rests on it with its
// centre at 0.5.
inline const char* kGround =
    R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]})";

}  // namespace physics_test
