#include <memory>

#include "FuzzInput.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Loader.h"
#include "engine/data/Templates.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/frontend/GameBindings.h"

// The scene loader with every class of the engine and the game. The input is a scene file, then
// any number of templates, each a part "%%% NAME"; templates it does not give come from the
// project's assets. The scene is built, not started: every fault is a LoadError or ParseError.
namespace {

engine::World& FuzzWorld() {
    static engine::Log log;
    static std::unique_ptr<engine::World> world = [] {
        log.SetEchoLevel(engine::LogLevel::Error);
        auto registry = std::make_shared<engine::ClassRegistry>();
        engine::RegisterEngineClasses(*registry);
        game::RegisterGameClasses(*registry);
        engine::WorldSettings settings;
        settings.assetsDir = MECHTOWN_ASSETS_DIR;
        auto made = std::make_unique<engine::World>(registry, log, settings);
        engine::InstallEngine(*made, engine::EngineOptions{});
        game::InstallBindings(*made);
        return made;
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    World& world = FuzzWorld();
    world.log().Clear();
    const std::vector<fuzz_support::Part> parts =
        fuzz_support::SplitParts(fuzz_support::Text(data, size));
    TemplateLibrary templates(world, world.settings().assetsDir / "templates");
    for (std::size_t i = 1; i < parts.size(); ++i)
        templates.AddSource(parts[i].header, parts[i].text);
    try {
        const json::Value document = json::Parse(parts.front().text, "fuzz.json");
        Scene scene(world, "fuzz");
        BuildScene(world, templates, scene, document, "fuzz.json");
    } catch (const LoadError&) {
    } catch (const json::ParseError&) {
    }
    return 0;
}
