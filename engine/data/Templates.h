#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/data/Json.h"

namespace engine {

class GameObject;
class LoadContext;
class Scene;
class World;

// Object templates from `<assets>/templates/NAME.json`, loaded on first use and kept for the
// life of the world (across scene loads). Template objects sit in a scene that never goes live;
// the game copies them with World::Instantiate.
class TemplateLibrary {
public:
    TemplateLibrary(World& world, std::filesystem::path directory);
    ~TemplateLibrary();

    // The template's root object. Throws LoadError (unknown template, bad file).
    GameObject& Get(const std::string& name);
    // As Get, with errors placed at `at` in the file being loaded.
    GameObject& Get(const std::string& name, LoadContext& from, const json::Value& at);
    // The parsed file, for building an instance in place; EndInclude when that is done, so a
    // template that contains itself is caught instead of recursing forever.
    const json::Value& BeginInclude(const std::string& name, LoadContext& from,
                                    const json::Value& at);
    void EndInclude(const std::string& name) { building_.erase(name); }
    // Templates being built, one inside the other, right now.
    int nesting() const { return static_cast<int>(building_.size()); }
    std::string FileOf(const std::string& name) const;

    // Templates given as text, for tests and generated content; they win over files.
    void AddSource(const std::string& name, std::string text);
    Scene& scene() { return *scene_; }

private:
    const json::Value& Parsed(const std::string& name, LoadContext* from, const json::Value* at);

    World& world_;
    std::filesystem::path directory_;
    std::unique_ptr<Scene> scene_;
    std::map<std::string, std::string> sources_;
    std::map<std::string, std::unique_ptr<json::Value>> documents_;
    std::map<std::string, GameObject*> roots_;
    std::set<std::string> building_;
};

}  // namespace engine
