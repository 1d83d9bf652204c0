#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Json.h"

namespace engine {

class SceneBuild;
class TemplateLibrary;

// A scene loading in the background. `progress` climbs to 0.9 while the scene is built over
// several frames and stays there until `allowSceneActivation` is true; the switch-over then
// happens at the end of that frame and `progress` becomes 1.
struct AsyncLoad {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::string error;
};

// The build list and the loading of scenes by build index or by name, from
// `<assets>/scenes/NAME.json`. The game's requests switch scenes at the end of the frame; an
// unknown scene or a file that does not load is logged and play goes on in the current one.
class SceneManager : public System {
public:
    SceneManager(World& world, TemplateLibrary& templates, std::filesystem::path directory,
                 std::vector<std::string> buildList);
    ~SceneManager() override;

    // Reads `{"scenes": ["splash", "mainmenu", ...]}`. Throws LoadError or json::ParseError.
    static std::vector<std::string> ReadBuildList(const std::filesystem::path& file);

    const std::vector<std::string>& buildList() const { return buildList_; }
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    int BuildIndexOf(const std::string& name) const;
    bool Exists(const std::string& name) const;

    // Builds and switches at once; throws LoadError (with file, line and path) or
    // std::runtime_error for an unknown scene. For the program's first scene and for tests.
    void LoadNow(const std::string& name);
    void LoadNow(int buildIndex);

    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);

    // Scenes given as text, for tests; they win over files.
    void AddSource(const std::string& name, std::string text);

    Scene& active() const { return world_.scene(); }
    void EndOfFrame() override;

    // Objects built per frame by a background load.
    std::size_t rootsPerFrame = 64;

private:
    struct Background;

    std::string FileOf(const std::string& name) const;
    std::unique_ptr<json::Value> Parse(const std::string& name) const;
    std::unique_ptr<Scene> Build(const std::string& name);
    std::optional<std::string> NameOf(int buildIndex);
    void StepBackground();
    // Makes `scene` the live one and hands the memory the load freed back to the system.
    void SwitchTo(std::unique_ptr<Scene> scene);

    World& world_;
    TemplateLibrary& templates_;
    std::filesystem::path directory_;
    std::vector<std::string> buildList_;
    std::map<std::string, std::string> sources_;
    std::optional<std::string> pending_;
    std::unique_ptr<Background> background_;
};

}  // namespace engine
