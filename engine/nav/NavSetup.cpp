/*
 * Makes the navigation components known to the class registry by name and adds the navigation
 * system to a world.
 */
#include "engine/nav/NavSetup.h"

#include <memory>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

void RegisterNavClasses(ClassRegistry& registry) {
    // The strings are the names that data refers to, so they must stay as they are when a C++
    // member is renamed.
    Class<NavMeshSurface>(registry, "NavMeshSurface")
        .Field("center", &NavMeshSurface::center)
        .Field("size", &NavMeshSurface::size);
    Class<NavMeshObstacle>(registry, "NavMeshObstacle")
        .Field("center", &NavMeshObstacle::center)
        .Field("size", &NavMeshObstacle::size);
    Class<NavMeshAgent>(registry, "NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Method("Stop", &NavMeshAgent::Stop)
        .Method("Resume", &NavMeshAgent::Resume);
}

void InstallNavigation(World& world, NavSettings settings) {
    // Tested before the system is constructed, which is where the settings are validated. A second
    // call therefore throws std::logic_error even if its settings are also out of range, and the
    // installed system stays in place.
    if (world.Find<NavigationSystem>()) throw std::logic_error("navigation is already installed");
    world.Add(std::make_unique<NavigationSystem>(world, std::move(settings)));
}

}  // namespace engine
