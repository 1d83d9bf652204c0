#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

class Input;
class World;

// The input layer has no components: on-screen controls are interface widgets that call
// Input::SetVirtualAxis and SetVirtualButton. Kept so every layer registers the same way.
void RegisterInputClasses(ClassRegistry& registry);

// Gives `world` its Input service and system, with the default input map. Installing again
// returns the input already there.
Input& InstallInput(World& world);

}  // namespace engine
