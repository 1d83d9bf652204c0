#include "engine/render/Sky.h"

#include <cmath>

#include "engine/core/DisplaySettings.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Sky::OnEnable() {
    if (auto* system = world().Find<RenderSystem>()) {
        system_ = system;
        system->Add(*this);
    }
}

void Sky::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

void Sky::Update() {
    const auto* display = world().Find<DisplaySettings>();
    cloudsShown_ = !display || display->effectsDetail >= 1.0f;
    drift_ += wind * world().time().deltaTime;
    // Kept small, so the shader's noise keeps its precision in a long run.
    drift_ = Vec3(std::fmod(drift_.x, 512.0f), 0, std::fmod(drift_.z, 512.0f));
}

Vec3 Sky::cloudOffset() const {
    // Two scrambles of the seed, far enough apart that neighbouring seeds look unrelated.
    const auto s = static_cast<unsigned>(seed);
    const float x = static_cast<float>((s * 2654435761u) % 4096u) * 0.0617f;
    const float z = static_cast<float>((s * 40503u + 12345u) % 4096u) * 0.0731f;
    return Vec3(x, 0, z) + drift_;
}

}  // namespace engine
