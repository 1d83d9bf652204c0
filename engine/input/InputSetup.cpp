/*
 * Hooks input into a world, looking for an existing Input before creating one.
 */
#include "engine/input/InputSetup.h"

#include <memory>

#include "engine/input/Input.h"

namespace engine {

void RegisterInputClasses(ClassRegistry&) {}

Input& InstallInput(World& world) {
    if (Input* input = world.Find<Input>()) return *input;
    return world.Add(std::make_unique<Input>(world));
}

}  // namespace engine
