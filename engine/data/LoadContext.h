#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/Json.h"

namespace engine {

class GameObject;
class Scene;
class World;
class TemplateLibrary;

// A scene or template file that cannot be used: what() is "FILE:LINE: OBJECT PATH: message".
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, int line, std::string objectPath, const std::string& message);

    std::string file;
    int line;
    std::string objectPath;
};

// Where the loader stands while it builds objects from a file, and the references it will
// resolve once every object of the file exists.
class LoadContext {
public:
    LoadContext(World& world, Scene& scene, TemplateLibrary& templates, std::string file);

    World& world() const { return world_; }
    Scene& scene() const { return scene_; }
    TemplateLibrary& templates() const { return templates_; }
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return path_; }

    [[noreturn]] void Fail(const json::Value& at, const std::string& message) const;

    // A reference to an object: null, a path ("Canvas/Score", from the scene's roots, or from
    // the template's root inside a template), "#id", or {"template": "Name"}. `assign` is
    // called once the target is known (at once for null and templates).
    void ReadObjectRef(const json::Value& value, std::function<void(GameObject*)> assign);
    // Runs `step` after every object of the file exists; `at` locates its errors.
    void Defer(const json::Value& at, std::function<void()> step);

    // Used by the builder.
    void EnterObject(const std::string& name);
    void LeaveObject();
    // A template instance resolves its own paths and ids from its root.
    void PushFrame(const std::string& file, GameObject* root);
    void PopFrame();
    void SetRoot(GameObject* root);
    void RegisterId(const json::Value& at, const std::string& id, GameObject& object);
    // Called before each object is made; fails at `at` past kMaxObjectsPerLoad.
    void CountObject(const json::Value& at);
    std::size_t objectsMade() const { return objects_; }
    void ResolveAll();

private:
    struct Frame {
        std::string file;
        GameObject* root = nullptr;  // null: paths start at the scene's roots
        std::unordered_map<std::string, GameObject*> ids;
    };
    struct Pending {
        std::string file;
        int line;
        std::string path;
        std::function<void()> step;
    };

    World& world_;
    Scene& scene_;
    TemplateLibrary& templates_;
    std::string file_;
    std::string path_;
    std::vector<std::size_t> pathMarks_;
    std::deque<Frame> frames_;  // stable addresses: pending steps keep pointers into it
    std::vector<Frame*> frameStack_;
    std::vector<Pending> pending_;
    std::size_t objects_ = 0;
    // Set while a deferred step runs, so its errors point where it was written.
    bool resolving_ = false;
    std::string runningFile_;
    int runningLine_ = 0;
    std::string runningPath_;
};

}  // namespace engine
