/*
 * Keeps a camera registered with the render system while it is enabled, and converts between world
 * space and pixels. The matrices are computed on every call from the transform, the clip planes
 * and the pixel size. WorldToScreenPoint and ScreenPointToRay share the same clamped field of view
 * and aspect, so they agree on where a pixel lies.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::OnEnable() {
    if (auto* system = world().Find<RenderSystem>()) {
        system_ = system;
        system->Add(*this);
    }
}

void Camera::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

void Camera::SetPixelSize(int width, int height) {
    // At least 1, so that aspect() never divides by zero.
    pixelWidth_ = std::max(width, 1);
    pixelHeight_ = std::max(height, 1);
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth_) / static_cast<float>(pixelHeight_);
}

Mat4 Camera::viewMatrix() const {
    // The camera's own scale must not stretch the picture, so only position and rotation count.
    Mat4 cameraToWorld =
        glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // The planes must differ, or the projection divides by zero: near 0.1 with far 0.05 gives a
    // far plane of 0.1001.
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect(), nearPlane, farPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 view = viewMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix() * view;
    // A point level with the camera has a w of 0.
    float w = clip.w != 0 ? clip.w : 1e-6f;
    Vec2 ndc(clip.x / w, clip.y / w);
    // Pixels count from the bottom left, and z is the depth along the view, negative behind the
    // camera.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth_),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight_), view.z};
}

CameraRay Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec2 ndc(screen.x / static_cast<float>(pixelWidth_) * 2 - 1,
             screen.y / static_cast<float>(pixelHeight_) * 2 - 1);
    float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // A point on the plane at depth 1: at 800 x 600 and 90 degrees, pixel (800, 300) gives (1.333,
    // 0, 1).
    Vec3 local(ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1);
    return {transform().position(), glm::normalize(transform().rotation() * local)};
}

}  // namespace engine
