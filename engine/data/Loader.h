#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/data/Json.h"
#include "engine/data/LoadContext.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
class World;
class TemplateLibrary;

// Builds objects from scene data into a scene that is not live yet. An object is
//   {"name": "Player", "id": "p", "tag": "Player", "layer": 8, "active": true,
//    "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [x, y, z],
//    "template": "Robot", "components": [{"type": "Manager", "enabled": true, "fields": {...}}],
//    "children": [...]}
// With "template", the object is built from that template file and the rest of its keys
// adjust it: a component entry whose type the template already has sets fields on it,
// any other entry adds a component. Every mistake is a LoadError naming file, line and path.
class SceneBuild {
public:
    // `document` is a scene file: {"objects": [...]}. It must outlive the build.
    SceneBuild(World& world, TemplateLibrary& templates, Scene& scene, const json::Value& document,
               const std::string& file);

    // Builds up to `maxRoots` more root objects; true when all are built.
    bool BuildSome(std::size_t maxRoots);
    std::size_t rootsBuilt() const { return next_; }
    std::size_t rootCount() const { return roots_ ? roots_->items.size() : 0; }
    // Resolves references once every object exists.
    void Finish();

private:
    LoadContext context_;
    const json::Value* roots_ = nullptr;
    std::size_t next_ = 0;
};

// Builds one object tree (a template file) into `scene` and resolves its references.
GameObject& BuildTemplate(World& world, TemplateLibrary& templates, Scene& scene,
                          const json::Value& document, const std::string& file);

// Builds one object definition; used by both of the above.
GameObject& BuildObject(const json::Value& def, Transform* parent, LoadContext& context);

// Builds a whole scene at once.
void BuildScene(World& world, TemplateLibrary& templates, Scene& scene, const json::Value& document,
                const std::string& file);

// True for names that may become file names: letters, digits, '_', '-', '.', ' ' and no "..".
bool IsSafeAssetName(const std::string& name);

}  // namespace engine
