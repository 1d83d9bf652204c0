/*
 * Loads scenes by name or build index and puts them live in the world. A load parses a JSON
 * document, builds a Scene apart from the live one and hands it to SwitchTo last, so a document
 * that fails to build leaves the current scene running. LoadNow does this within the call.
 * LoadScene notes a name in pending_ and LoadSceneAsync creates a Background; EndOfFrame acts on
 * them later, the pending name first.
 */
#include "engine/data/SceneManager.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/data/LoadContext.h"
#include "engine/data/Loader.h"
#include "engine/data/Templates.h"

namespace engine {

// State of one background load, kept between frames. Members are destroyed in reverse order, so
// `build` goes before the scene and the document it works on; keep it declared after them.
struct SceneManager::Background {
    std::string name;
    std::shared_ptr<AsyncLoad> handle;
    std::unique_ptr<json::Value> document;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuild> build;
    // Set after Finish, so a scene waiting for activation is not finished again on later frames.
    bool built = false;
};

SceneManager::SceneManager(World& world, TemplateLibrary& templates,
                           std::filesystem::path directory, std::vector<std::string> buildList)
    : world_(world),
      templates_(templates),
      directory_(std::move(directory)),
      buildList_(std::move(buildList)) {}

// Defined here because deleting background_ needs the complete Background type, which the header
// lacks.
SceneManager::~SceneManager() = default;

// The order of the names gives the build indices, so {"scenes": ["a", "b"]} makes "b" index 1.
// Names are checked because they become file names later.
std::vector<std::string> SceneManager::ReadBuildList(const std::filesystem::path& file) {
    json::Value doc = json::ParseFile(file);
    const json::Value* scenes = doc.Find("scenes");
    if (!scenes || !scenes->IsArray())
        throw LoadError(file.string(), doc.line, "", "expected {\"scenes\": [names]}");
    std::vector<std::string> names;
    for (const json::Value& v : scenes->items) {
        if (!v.IsString() || !IsSafeAssetName(v.string)) {
            throw LoadError(file.string(), v.line, "", "a scene name must be a plain name");
        }
        names.push_back(v.string);
    }
    return names;
}

// The first match wins for a name listed twice. A scene outside the list can still load by name
// and then carries index -1.
int SceneManager::BuildIndexOf(const std::string& name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

// The text is not parsed until a load asks for it, so mistakes in it show up then.
void SceneManager::AddSource(const std::string& name, std::string text) {
    sources_[name] = std::move(text);
}

// For a scene given as text this is a label for error messages, not a path.
std::string SceneManager::FileOf(const std::string& name) const {
    if (sources_.count(name)) return "scene " + name;
    return (directory_ / (name + ".json")).string();
}

// The name check comes before the disk is touched, so a name such as "../x" is refused without a
// lookup. Names given through AddSource skip it.
bool SceneManager::Exists(const std::string& name) const {
    return sources_.count(name) ||
           (IsSafeAssetName(name) && std::filesystem::exists(directory_ / (name + ".json")));
}

// Refuses -1 too, the value BuildIndexOf gives for a name outside the list.
std::optional<std::string> SceneManager::NameOf(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return std::nullopt;
    return buildList_[static_cast<std::size_t>(buildIndex)];
}

std::unique_ptr<json::Value> SceneManager::Parse(const std::string& name) const {
    if (!Exists(name)) {
        std::string known;
        for (const std::string& n : buildList_)
            known += (known.empty() ? "" : ", ") + n;
        throw std::runtime_error(
            "unknown scene \"" + name + "\": there is no " + FileOf(name) +
            (known.empty() ? std::string() : " (the build list has: " + known + ")"));
    }
    // Text sources are looked up first, which is how they win over a file of the same name.
    auto source = sources_.find(name);
    if (source != sources_.end())
        return std::make_unique<json::Value>(json::Parse(source->second, FileOf(name)));
    return std::make_unique<json::Value>(json::ParseFile(directory_ / (name + ".json")));
}

// The document need only live until BuildScene returns, as references are resolved by then; it is
// freed here, before the caller switches scenes.
std::unique_ptr<Scene> SceneManager::Build(const std::string& name) {
    std::unique_ptr<json::Value> document = Parse(name);
    auto scene = std::make_unique<Scene>(world_, name, BuildIndexOf(name));
    BuildScene(world_, templates_, *scene, *document, FileOf(name));
    return scene;
}

void SceneManager::SwitchTo(std::unique_ptr<Scene> scene) {
    world_.ReplaceScene(std::move(scene));
#if defined(__GLIBC__)
    // A load parses megabytes of JSON and frees the old scene; without handing the freed pages
    // back, the allocator keeps the peak of every load in the program's memory and each load
    // lands its live objects elsewhere, so the resident size creeps up load after load.
    malloc_trim(0);
#endif
}

// Building comes first: if it throws, both the live scene and an earlier LoadScene request stay as
// they were. A background load is left running.
void SceneManager::LoadNow(const std::string& name) {
    std::unique_ptr<Scene> scene = Build(name);
    pending_.reset();
    SwitchTo(std::move(scene));
}

void SceneManager::LoadNow(int buildIndex) {
    std::optional<std::string> name = NameOf(buildIndex);
    if (!name) {
        throw std::runtime_error("no scene at build index " + std::to_string(buildIndex) +
                                 " (the build list has " +
                                 std::to_string(sceneCountInBuildSettings()) + ")");
    }
    LoadNow(*name);
}

// Only the index is checked here. A listed scene whose file is absent is reported by EndOfFrame. A
// later request in the same frame replaces this one.
void SceneManager::LoadScene(int buildIndex) {
    std::optional<std::string> name = NameOf(buildIndex);
    if (!name) {
        world_.log().Error("LoadScene: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    pending_ = *name;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        world_.log().Error("LoadScene: unknown scene \"" + name + "\"");
        return;
    }
    pending_ = name;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto handle = std::make_shared<AsyncLoad>();
    if (!Exists(name)) {
        handle->failed = true;
        handle->error = "unknown scene \"" + name + "\"";
        world_.log().Error("LoadSceneAsync: " + handle->error);
        return handle;
    }
    // There is one background slot, so a new request drops the load in progress along with the
    // objects it had built.
    background_ = std::make_unique<Background>();
    background_->name = name;
    background_->handle = handle;
    return handle;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    std::optional<std::string> name = NameOf(buildIndex);
    if (!name) {
        auto handle = std::make_shared<AsyncLoad>();
        handle->failed = true;
        handle->error = "no scene at build index " + std::to_string(buildIndex);
        world_.log().Error("LoadSceneAsync: " + handle->error);
        return handle;
    }
    return LoadSceneAsync(*name);
}

// Does one frame's share of work: the first call parses, later ones build roots. With 200 roots
// and rootsPerFrame 64, progress goes 0.1, 0.356, 0.612, 0.868 and then 0.9.
void SceneManager::StepBackground() {
    Background& b = *background_;
    try {
        if (!b.document) {
            b.document = Parse(b.name);
            b.scene = std::make_unique<Scene>(world_, b.name, BuildIndexOf(b.name));
            b.build = std::make_unique<SceneBuild>(world_, templates_, *b.scene, *b.document,
                                                   FileOf(b.name));
            b.handle->progress = 0.1f;
            return;
        }
        if (!b.built) {
            bool all = b.build->BuildSome(rootsPerFrame);
            // At least 1, so a scene without roots does not divide by zero.
            std::size_t total = std::max<std::size_t>(b.build->rootCount(), 1);
            b.handle->progress =
                0.1f + 0.8f * static_cast<float>(b.build->rootsBuilt()) / static_cast<float>(total);
            if (!all) return;
            // References may point at objects further down the file, so they wait until the last
            // root is built.
            b.build->Finish();
            b.built = true;
            b.handle->progress = 0.9f;
        }
    } catch (const std::runtime_error& error) {
        // The handle is filled in before the reset, because `b` refers to the object that
        // background_ owns and is gone afterwards; hence also the return.
        b.handle->failed = true;
        b.handle->error = error.what();
        world_.log().Error(std::string("scene load failed: ") + error.what());
        background_.reset();
        return;
    }
    if (b.handle->allowSceneActivation) {
        // Handle and scene are taken out before the reset destroys `b`. The builder and document
        // are thus gone before the scene goes live and SwitchTo trims memory.
        std::shared_ptr<AsyncLoad> handle = b.handle;
        std::unique_ptr<Scene> scene = std::move(b.scene);
        background_.reset();
        SwitchTo(std::move(scene));
        handle->progress = 1;
        handle->isDone = true;
    }
}

void SceneManager::EndOfFrame() {
    if (pending_) {
        // The request is cleared before the build, so a scene that fails to load is logged once
        // instead of being tried again each frame.
        std::string name = *pending_;
        pending_.reset();
        try {
            std::unique_ptr<Scene> scene = Build(name);
            SwitchTo(std::move(scene));
        } catch (const std::runtime_error& error) {
            world_.log().Error(std::string("scene load failed: ") + error.what());
        }
        return;
    }
    if (background_) StepBackground();
}

}  // namespace engine
