#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/TrafficSystem.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/setup/Setup.h"

namespace packages_test {

// Takes hits as the game's hit points do: "ApplyDamage"(int), recorded as
// "<object>.ApplyDamage(<damage>)".
class DamageTaker : public engine::Component {
public:
    void ApplyDamage(int damage) {
        taken += damage;
        world().Get<testing_support::CallRecord>().Add(gameObject().name() + ".ApplyDamage(" +
                                                       std::to_string(damage) + ")");
    }
    int taken = 0;
};

// Stands in for the game's controller on the object tagged "controls".
class FireListener : public engine::Component {
public:
    void onfirewithweaponsystem() {
        world().Get<testing_support::CallRecord>().Add(gameObject().name() +
                                                       ".onfirewithweaponsystem");
    }
};

// A component with operations of other names only.
class Bystander : public engine::Component {
public:
    void Wave() {}
};

inline void RegisterTestClasses(engine::ClassRegistry& r) {
    engine::RegisterEngineClasses(r);
    engine::Class<DamageTaker>(r, "DamageTaker").Method("ApplyDamage", &DamageTaker::ApplyDamage);
    engine::Class<FireListener>(r, "FireListener")
        .Method("onfirewithweaponsystem", &FireListener::onfirewithweaponsystem);
    engine::Class<Bystander>(r, "Bystander").Method("Wave", &Bystander::Wave);
}

// A headless world with traffic and physics, in the engine's order, and the test classes.
class PackagesWorld {
public:
    PackagesWorld()
        : t(RegisterTestClasses),
          traffic(engine::InstallTraffic(*t.world)),
          physics(engine::InstallPhysics(*t.world)) {}

    void Load(const std::string& json) { t.Load(json); }
    void AddTemplate(const std::string& name, std::string json) {
        t.templates().AddSource(name, std::move(json));
    }
    engine::GameObject& Find(const std::string& path) { return t.Find(path); }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Find(path).GetComponent<T>();
        if (!c) throw std::runtime_error(path + " has no such component");
        return *c;
    }
    engine::Vec3 Position(const std::string& path) { return Find(path).transform().position(); }
    void Step(int frames = 1, float dt = 0.02f) { t.Step(frames, dt); }
    // Runs whole fixed steps for `seconds` of game time.
    void Run(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f)); }
    std::vector<std::string> Calls(const std::string& prefix = "") const {
        return t.record->Matching(prefix);
    }
    // Live objects of the scene with this name (copies keep their template's name).
    std::vector<engine::GameObject*> Named(const std::string& name) {
        std::vector<engine::GameObject*> found;
        t.world->scene().ForEachObject([&](engine::GameObject& o) {
            if (o.name() == name && !o.destroying()) found.push_back(&o);
        });
        return found;
    }

    testing_support::TestWorld t;
    engine::TrafficSystem& traffic;
    engine::PhysicsWorld& physics;
};

}  // namespace packages_test
