#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Codec.h"
#include "engine/mesh/Primitives.h"

namespace engine {

class RenderSystem;

// Draws its object as one of the primitive meshes in a flat colour, optionally multiplied by a
// texture (`<assets>/textures/NAME.png`). A colour with alpha below 1 is drawn see-through.
class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color;
    std::string texture;  // empty: colour only
    bool castShadows = true;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;

    // The render system's bookkeeping: where this renderer's instance lives and what it last
    // wrote there, so that an unchanged object costs one comparison per frame.
    RenderSystem* system_ = nullptr;
    std::size_t index_ = 0;  // in the system's list of renderers
    int batch_ = -1;
    std::size_t slot_ = 0;  // in the batch's instances
    std::uint64_t seenVersion_ = 0;
    Color seenColor_;
    bool written_ = false;
    bool moving_ = false;             // on the system's moving list
    std::uint64_t movedAtFrame_ = 0;  // the system's Sync count when the object last moved
};

}  // namespace engine
