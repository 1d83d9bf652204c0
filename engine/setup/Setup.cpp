/*
 * Puts the engine together in two parts: one hands a class registry to each module, the other
 * fills a world with systems and services. The order of the installs matters where one step uses
 * what an earlier one returned or must run ahead of it.
 */
#include "engine/setup/Setup.h"

#include "engine/anim/AnimSetup.h"
#include "engine/audio/AudioSetup.h"
#include "engine/core/DisplaySettings.h"
#include "engine/core/World.h"
#include "engine/data/SceneSupport.h"
#include "engine/input/InputSetup.h"
#include "engine/nav/NavSetup.h"
#include "engine/packages/PackagesSetup.h"
#include "engine/packages/TrafficSystem.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/render/RenderSetup.h"
#include "engine/setup/PointerBridge.h"
#include "engine/ui/UISetup.h"

namespace engine {

void RegisterEngineClasses(ClassRegistry& registry) {
    RegisterInputClasses(registry);
    RegisterPhysicsClasses(registry);
    RegisterAudioClasses(registry);
    RegisterAnimClasses(registry);
    RegisterNavClasses(registry);
    RegisterUIClasses(registry);
    RegisterRenderClasses(registry);
    RegisterPackageClasses(registry);
}

void InstallEngine(World& world, const EngineOptions& options) {
    InstallSceneSupport(world, world.settings().assetsDir);
    world.Add(std::make_unique<DisplaySettings>());
    // Before physics: traffic cars move in each fixed step before the physics step takes in moves.
    InstallTraffic(world);
    InstallPhysics(world);
    // The pointer bridge keeps references to both of these, so they are installed before it and
    // must outlive it.
    Input& input = InstallInput(world);
    UISystem& ui = InstallUI(world);
    world.Add(std::make_unique<PointerBridge>(input, ui));
    // Options left at their defaults are headless and so get the silent device.
    InstallAudio(world, options.headless ? AudioDeviceKind::Silent : AudioDeviceKind::Sdl);
    InstallAnimation(world);
    NavSettings navigation;
    navigation.shippedDir = world.settings().assetsDir / "navmesh";
    navigation.programFolder = options.programFolder;
    // The settings are moved from here, so fill in every field before this call.
    InstallNavigation(world, std::move(navigation));
}

}  // namespace engine
