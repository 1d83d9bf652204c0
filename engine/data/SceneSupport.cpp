/*
 * Adds the template library and then the scene manager to a world, in that order because the
 * manager keeps a reference to the library.
 */
#include "engine/data/SceneSupport.h"

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Templates.h"

namespace engine {

void InstallSceneSupport(World& world, const std::filesystem::path& assetsDir) {
    TemplateLibrary& templates = world.Add(std::make_unique<TemplateLibrary>(world, assetsDir / "templates"));
    std::filesystem::path buildFile = assetsDir / "scenes" / "build.json";
    std::vector<std::string> buildList;
    // A build list that exists but is malformed throws from here.
    if (std::filesystem::exists(buildFile)) buildList = SceneManager::ReadBuildList(buildFile);
    world.Add(std::make_unique<SceneManager>(world, templates, assetsDir / "scenes", std::move(buildList)));
}

}  // namespace engine
