/*
 * Stores how an object is drawn and reports each setter call to the render system through Changed.
 * Enabling adds the renderer to the world's RenderSystem, if any; system_ is not assigned here but
 * left to that class, a friend.
 */
#include "engine/render/MeshRenderer.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void MeshRenderer::Bind(ClassRegistry& registry) {
    // These names are bound to the fields themselves, not to the setters, so Changed is not part
    // of the binding.
    Class<MeshRenderer>(registry, "MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh_)
        .Field("color", &MeshRenderer::color_)
        .Field("texture", &MeshRenderer::texture_)
        .Field("castShadows", &MeshRenderer::castShadows_);
}

void MeshRenderer::SetMesh(PrimitiveMesh mesh) {
    mesh_ = mesh;
    Changed();
}

void MeshRenderer::SetColor(const Color& color) {
    color_ = color;
    Changed();
}

void MeshRenderer::SetTexture(std::string texture) {
    texture_ = std::move(texture);
    Changed();
}

void MeshRenderer::SetCastShadows(bool castShadows) {
    castShadows_ = castShadows;
    Changed();
}

void MeshRenderer::Changed() {
    // Without a system the setters only store their value.
    if (system_) system_->Changed(*this);
}

void MeshRenderer::OnEnable() {
    if (auto* system = world().Find<RenderSystem>()) system->Add(*this);
}

void MeshRenderer::OnDisable() {
    if (system_) system_->Remove(*this);
}

}  // namespace engine
