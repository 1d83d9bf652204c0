#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/nav/NavSettings.h"

namespace engine {

class World;

// NavMeshSurface, NavMeshObstacle and NavMeshAgent, so that scene data can name them.
void RegisterNavClasses(ClassRegistry& registry);

// Gives `world` its NavigationSystem. Throws std::invalid_argument for settings out of their
// limits and std::logic_error when navigation is already installed.
void InstallNavigation(World& world, NavSettings settings = {});

}  // namespace engine
