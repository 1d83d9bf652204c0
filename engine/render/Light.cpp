/*
 * Registers the light with the world's RenderSystem, if there is one, and remembers that system so
 * that disabling removes it from the same one.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() {
    if (auto* system = world().Find<RenderSystem>()) {
        system_ = system;
        system->Add(*this);
    }
}

void Light::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

Vec3 Light::direction() const {
    return glm::normalize(transform().rotation() * kForward);
}

}  // namespace engine
