// The cost of the physics layer per fixed step. Each figure is a ratio of two worlds stepped in
// turn in the same run, both built from one scene description:
//   EngineAgainstRawBullet: the engine's physics tick for 1,000 moving boxes against a plain
//     Bullet world stepping the same boxes with the same settings (goal: ratio at most 1.10);
//   IdleProps/N/kind: the same tick with N kinematic or sleeping props added, against the tick
//     without them (goal: added_pct at most 5).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
// Untimed steps after a world is built: new objects settle into Bullet's static tree.
constexpr int kWarmUpSteps = 10;
// Three seconds: the boxes fall, pile up and are still moving at the end.
constexpr int kStepsPerRun = 150;

enum class PropKind { Kinematic, Sleeping };

// What both sides build: a ground slab, 1 x 1 x 1 boxes of mass 1, and props of the same size.
struct SceneDescription {
    Vec3 groundCenter{0, -0.5f, 0};
    Vec3 groundSize{600, 1, 600};
    std::vector<Vec3> boxes;
    std::vector<Vec3> props;
    PropKind propKind = PropKind::Kinematic;
};

// A 10 x 10 x 10 block of boxes, layers staggered so that they tumble as they land; props stand
// in rows on the ground well away from them.
SceneDescription Describe(int props, PropKind kind) {
    SceneDescription d;
    for (int i = 0; i < 1000; ++i) {
        const int x = i % 10;
        const int z = (i / 10) % 10;
        const int y = i / 100;
        d.boxes.push_back({(x - 4.5f) * 1.5f + 0.3f * (y % 2), 1 + y * 1.6f + 0.05f * ((i * 7) % 5),
                           (z - 4.5f) * 1.5f + 0.3f * ((y / 2) % 2)});
    }
    for (int i = 0; i < props; ++i)
        d.props.push_back({30.0f + 2.0f * static_cast<float>(i % 100), 0.5f,
                           -100.0f + 2.0f * static_cast<float>(i / 100)});
    d.propKind = kind;
    return d;
}

// The engine's settings that the plain world copies (see PhysicsWorld.cpp).
constexpr float kFriction = 0.775f;
constexpr float kSleep = 0.1f;

btScalar AngularDamping() {
    return static_cast<btScalar>(1.0 - std::pow(1.0 + 0.05 * kStep, -1.0 / kStep));
}

class RawBullet {
public:
    explicit RawBullet(const SceneDescription& d)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          box_(btVector3(0.5f, 0.5f, 0.5f)),
          groundShape_(btVector3(d.groundSize.x, d.groundSize.y, d.groundSize.z) * 0.5f) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        ground_.setCollisionShape(&groundShape_);
        ground_.setWorldTransform(
            btTransform::getIdentity() *
            btTransform(btQuaternion::getIdentity(),
                        btVector3(d.groundCenter.x, d.groundCenter.y, d.groundCenter.z)));
        ground_.setFriction(kFriction);
        ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(&ground_);
        ground_.forceActivationState(ISLAND_SLEEPING);
        btVector3 inertia;
        box_.calculateLocalInertia(1, inertia);
        for (const Vec3& p : d.boxes) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box_, inertia);
            info.m_friction = kFriction;
            info.m_linearSleepingThreshold = kSleep;
            info.m_angularSleepingThreshold = kSleep;
            info.m_angularDamping = AngularDamping();
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            bodies_.push_back(std::make_unique<btRigidBody>(info));
            world_.addRigidBody(bodies_.back().get());
        }
    }
    ~RawBullet() {
        for (auto& body : bodies_)
            world_.removeRigidBody(body.get());
        world_.removeCollisionObject(&ground_);
    }

    void Step() { world_.stepSimulation(kStep, 0, kStep); }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape box_;
    btBoxShape groundShape_;
    btCollisionObject ground_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

class EngineWorld {
public:
    explicit EngineWorld(const SceneDescription& d) {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterPhysicsClasses(*registry);
        world_ = std::make_unique<World>(registry, log_);
        physics_ = &InstallPhysics(*world_);
        GameObject& ground = world_->CreateObject("Ground");
        ground.transform().SetPosition(d.groundCenter);
        ground.AddComponent<BoxCollider>().SetSize(d.groundSize);
        for (const Vec3& p : d.boxes) {
            GameObject& box = world_->CreateObject("Box");
            box.transform().SetPosition(p);
            box.AddComponent<Rigidbody>();
            box.AddComponent<BoxCollider>();
        }
        for (const Vec3& p : d.props) {
            GameObject& prop = world_->CreateObject("Prop");
            prop.transform().SetPosition(p);
            auto& body = prop.AddComponent<Rigidbody>();
            prop.AddComponent<BoxCollider>();
            if (d.propKind == PropKind::Kinematic) {
                body.SetIsKinematic(true);
            } else {
                body.Sleep();
            }
        }
    }

    void Step() { physics_->FixedStep(kStep); }

private:
    Log log_{LogLevel::Error};
    std::unique_ptr<World> world_;
    PhysicsWorld* physics_ = nullptr;
};

template <class F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Steps two worlds in turn, rebuilding both every kStepsPerRun steps (untimed), and reports
// their mean step times. The iteration time is that of the second world. The two box piles end
// up differently in detail (a pile is chaotic and the two broadphases pair boxes in different
// orders) but do the same amount of work.
template <class A, class B, class Report>
void Alternate(benchmark::State& state, const SceneDescription& a, const SceneDescription& b,
               Report&& report) {
    std::unique_ptr<A> first;
    std::unique_ptr<B> second;
    int step = kStepsPerRun;
    double firstSeconds = 0;
    double secondSeconds = 0;
    for (auto _ : state) {
        if (step == kStepsPerRun) {
            first.reset();
            second.reset();
            first = std::make_unique<A>(a);
            second = std::make_unique<B>(b);
            for (int i = 0; i < kWarmUpSteps; ++i) {
                first->Step();
                second->Step();
            }
            step = 0;
        }
        firstSeconds += Seconds([&] { first->Step(); });
        const double s = Seconds([&] { second->Step(); });
        secondSeconds += s;
        state.SetIterationTime(s);
        ++step;
    }
    const double steps = static_cast<double>(state.iterations());
    report(firstSeconds / steps, secondSeconds / steps);
}

void EngineAgainstRawBullet(benchmark::State& state) {
    const SceneDescription scene = Describe(0, PropKind::Kinematic);
    Alternate<RawBullet, EngineWorld>(state, scene, scene, [&](double raw, double engine) {
        state.counters["raw_us"] = raw * 1e6;
        state.counters["engine_us"] = engine * 1e6;
        state.counters["ratio"] = engine / raw;
    });
}

void IdleProps(benchmark::State& state) {
    const auto kind = static_cast<PropKind>(state.range(1));
    const SceneDescription without = Describe(0, kind);
    const SceneDescription with = Describe(static_cast<int>(state.range(0)), kind);
    Alternate<EngineWorld, EngineWorld>(state, without, with, [&](double base, double props) {
        state.counters["base_us"] = base * 1e6;
        state.counters["with_us"] = props * 1e6;
        state.counters["added_pct"] = (props / base - 1) * 100;
    });
}

}  // namespace

BENCHMARK(EngineAgainstRawBullet)
    ->UseManualTime()
    ->Iterations(3 * kStepsPerRun)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleProps)
    ->ArgNames({"props", "sleeping"})
    ->ArgsProduct({{1000, 5000, 10000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3 * kStepsPerRun)
    ->Unit(benchmark::kMicrosecond);
