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

// What scene data may hold, checked at load so that no later part (physics, the navigation mesh
// builder, rendering) meets a number it cannot work with. Every local value is checked; a deep
// chain of scaled parents can still place an object further out, which those parts guard
// against themselves.
inline constexpr float kMaxCoordinate = 10000;  // metres: |x|, |y|, |z| of a local position
inline constexpr float kMaxScale = 10000;       // |each component| of a local scale
inline constexpr float kMaxEulerAngle = 3600;   // degrees: |each Euler angle| of a rotation
// Objects one scene or template file may make, the contents of its templates included.
inline constexpr std::size_t kMaxObjectsPerLoad = 50000;
// Objects from a root down to the deepest child, template contents included.
inline constexpr int kMaxObjectDepth = 64;
// Templates inside templates inside ... (a scene's own objects are not counted).
inline constexpr int kMaxTemplateNesting = 16;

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
