#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Codec.h"
#include "engine/mesh/Primitives.h"

namespace engine {

class ClassRegistry;
class RenderSystem;

// Draws its object as one of the primitive meshes in a flat colour, optionally multiplied by a
// texture (`<assets>/textures/NAME.png`). A colour with alpha below 1 is drawn see-through.
// How it is drawn changes only through the setters, which tell the render system, so that its
// sync visits only what changed or moved.
class MeshRenderer : public Component {
public:
    static void Bind(ClassRegistry& registry);

    PrimitiveMesh mesh() const { return mesh_; }
    const Color& color() const { return color_; }
    const std::string& texture() const { return texture_; }  // empty: colour only
    bool castShadows() const { return castShadows_; }
    void SetMesh(PrimitiveMesh mesh);
    void SetColor(const Color& color);
    void SetTexture(std::string texture);
    void SetCastShadows(bool castShadows);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;

    void Changed();

    PrimitiveMesh mesh_ = PrimitiveMesh::Box;
    Color color_;
    std::string texture_;
    bool castShadows_ = true;

    // The render system's bookkeeping: where this renderer's instance lives and what it last
    // wrote there.
    RenderSystem* system_ = nullptr;
    std::size_t index_ = 0;  // in the system's list of renderers
    int batch_ = -1;
    std::size_t slot_ = 0;  // in the batch's instances
    std::uint64_t seenVersion_ = 0;
    Color seenColor_;
    bool changed_ = false;            // on the system's list of changed renderers
    bool moving_ = false;             // on the system's moving list
    std::uint64_t movedAtFrame_ = 0;  // the system's Sync count when the object last moved
};

}  // namespace engine
