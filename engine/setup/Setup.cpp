#include "engine/setup/Setup.h"

#include "engine/audio/AudioSetup.h"
#include "engine/core/World.h"
#include "engine/data/SceneSupport.h"
#include "engine/packages/PackagesSetup.h"
#include "engine/ui/UISetup.h"

namespace engine {

void RegisterEngineClasses(ClassRegistry& registry) {
    RegisterAudioClasses(registry);
    RegisterUIClasses(registry);
    RegisterPackageClasses(registry);
}

void InstallEngine(World& world, const EngineOptions& options) {
    InstallSceneSupport(world, world.settings().assetsDir);
    InstallAudio(world, options.headless ? AudioDeviceKind::Silent : AudioDeviceKind::Sdl);
    InstallUI(world);
}

}  // namespace engine
