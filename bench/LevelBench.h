/*
 * Sets up the two loads that the level timings compare, and the clock to read them with. Both
 * classes do their set-up in the constructor, so a caller builds them first and then wraps single
 * steps in Seconds; neither class times itself. A Game still needs a scene loaded through its
 * world, and some play through Run, before its frames show a level's cost. RawBullet draws no
 * random numbers, so each new pile starts from the same places.
 */
#pragma once

// What the level benchmarks share: U, a plain Bullet world of 1,000 moving boxes, and a
// headless game on the project's own assets.
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/frontend/GameBindings.h"

namespace level_bench {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr float kStep = 0.02f;

const std::filesystem::path kAssets =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";

// Bullet multiplies the friction of the two bodies in contact, so 0.775 on both sides gives about
// 0.6.
constexpr float kFriction = 0.775f;
constexpr float kSleep = 0.1f;

template <class F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// U: 1,000 unit boxes of mass 1 tumbling onto a slab, as the physics benchmark's plain Bullet
// world builds them.
class RawBullet {
public:
    RawBullet()
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          box_(btVector3(0.5f, 0.5f, 0.5f)),
          groundShape_(btVector3(300, 0.5f, 300)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        ground_.setCollisionShape(&groundShape_);
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground_.setFriction(kFriction);
        ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(&ground_);
        ground_.forceActivationState(ISLAND_SLEEPING);
        btVector3 inertia;
        box_.calculateLocalInertia(1, inertia);
        // Bullet scales spin by (1 - damping)^dt in each step. Solved for a factor of 1 / (1 +
        // 0.05 * dt), that gives 1 - 1.001^-50, about 0.0488, at a step of 0.02.
        const btScalar angular =
            static_cast<btScalar>(1.0 - std::pow(1.0 + 0.05 * kStep, -1.0 / kStep));
        for (int i = 0; i < 1000; ++i) {
            const int x = i % 10;
            const int z = (i / 10) % 10;
            const int y = i / 100;
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box_, inertia);
            info.m_friction = kFriction;
            info.m_linearSleepingThreshold = kSleep;
            info.m_angularSleepingThreshold = kSleep;
            info.m_angularDamping = angular;
            // Box 257 has x 7, z 5 and y 2 and starts at (3.75, 4.4, 1.05). Gaps of 0.5 m sideways
            // and 0.6 m between layers keep the boxes from touching at the start.
            info.m_startWorldTransform.setOrigin(
                btVector3((x - 4.5f) * 1.5f + 0.3f * (y % 2), 1 + y * 1.6f + 0.05f * ((i * 7) % 5),
                          (z - 4.5f) * 1.5f + 0.3f * ((y / 2) % 2)));
            bodies_.push_back(std::make_unique<btRigidBody>(info));
            world_.addRigidBody(bodies_.back().get());
        }
    }
    ~RawBullet() {
        // bodies_ and ground_ are declared after world_ and so are destroyed before it. They must
        // leave the world here, or its destructor would reach into dead objects.
        for (auto& body : bodies_)
            world_.removeRigidBody(body.get());
        world_.removeCollisionObject(&ground_);
    }
    // With zero substeps Bullet takes one step of exactly the time given and carries no remainder
    // into the next call.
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

// A headless game on the project's assets with a saved store of its own.
class Game {
public:
    Game() {
        std::random_device seed;
        folder_ = std::filesystem::temp_directory_path() /
                  ("mechtown-level-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
        game::ResetClassWideState();
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        game::RegisterGameClasses(*registry);
        WorldSettings settings;
        settings.assetsDir = kAssets;
        world = std::make_unique<World>(registry, log, settings);
        InstallEngine(*world, EngineOptions{});
        game::InstallBindings(*world);
        store = &world->Add(Store::Open(folder_ / "progress.db", log));
        game::StartRun(*store);
    }
    ~Game() {
        // The store was added to the world, so the world goes before the folder that holds the
        // store's database.
        world.reset();
        std::filesystem::remove_all(folder_);
    }
    // Adding 0.5 rounds to the nearest frame: 40 s over the float 1/60 is about 2399.9999, which a
    // bare cast would cut to 2399 instead of 2400.
    void Run(double seconds) { world->RunFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

    Log log{LogLevel::Error};
    std::unique_ptr<World> world;
    Store* store = nullptr;

private:
    std::filesystem::path folder_;
};

}  // namespace level_bench
