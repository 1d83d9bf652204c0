#include "engine/render/MeshRenderer.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void MeshRenderer::OnEnable() {
    if (auto* system = world().Find<RenderSystem>()) system->Add(*this);
}

void MeshRenderer::OnDisable() {
    if (system_) system_->Remove(*this);
}

}  // namespace engine
