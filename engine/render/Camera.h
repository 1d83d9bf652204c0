#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Codec.h"

namespace engine {

class RenderSystem;

// What a camera clears before it draws: "SolidColor" its colour and depth (it paints the whole
// picture), "Depth" only depth (it draws over the cameras before it).
enum class CameraClearFlags { SolidColor, Depth };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr const char* names[] = {"SolidColor", "Depth"};
};

// A ray from the camera through a point of the screen, in world space.
struct CameraRay {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// Draws the scene from its object's transform, looking along its +Z with +Y up. Our axes make a
// left-handed frame (+X right, +Y up, +Z forward), so the view keeps +Z pointing into the
// screen and the projection is the left-handed one. Cameras draw in order of `depth`; the first
// always clears to its `clearColor`, later ones clear as their `clearFlags` say. Every camera
// draws the whole picture, so the renderer leaves out the cameras before the last "SolidColor"
// one: it would paint over all they drew.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color clearColor{0.45f, 0.6f, 0.8f, 1};
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Depth;  // the first camera clears colour too

    void OnEnable() override;
    void OnDisable() override;

    // Size of the picture last drawn by this camera, in pixels; the renderer sets it each frame.
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    void SetPixelSize(int width, int height);
    float aspect() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    // Pixels from the bottom-left corner, and the distance in front of the camera in z.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    CameraRay ScreenPointToRay(const Vec2& screen) const;

private:
    RenderSystem* system_ = nullptr;
    int pixelWidth_ = 1280;
    int pixelHeight_ = 720;
};

}  // namespace engine
