#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace game {

// A frame-time and frame-rate readout over the scene.
class FPSDisplay : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void Update() override;
    void OnGUI() override;

    float smoothedSeconds() const { return deltaTime; }
    // "{ms} ms ({fps} fps)" for a smoothed frame of `seconds`.
    static std::string Readout(float seconds);

private:
    float deltaTime = 0;  // seconds, the smoothed frame duration
};

// Turns its object 50 degrees about its own vertical axis every frame.
class Rotate : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::GameObject> cube;

    void Update() override;
};

// Turns its object about its own x axis at `speed` degrees per second.
class rotation : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    int speed = 50;  // degrees per second

    void Update() override;
};

// The showcase robot's body and rig, chosen by the saved "Robot".
class RobotMaterial : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::List<std::string> Avatar;                    // rig names, 3 entries
    engine::List<engine::Ref<engine::GameObject>> Robo;  // bodies, 3 entries

    void Start() override;
};

// Keeps a crosshair image at this object's local position, inside a fixed rectangle.
class CrosshairMovment : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    static constexpr float kMinX = -467.99f;  // interface units
    static constexpr float kMaxX = 993;
    static constexpr float kMinY = -82.9938f;
    static constexpr float kMaxY = 700;

    float RotationSpeed = 5.0f;
    engine::Ref<engine::Transform> OriginTransform;
    float movementy = 0;
    float movementx = 0;

    void Update() override;
};

class csAnimationPlay : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
};

// A heading over a group of fields in the scene editor; no behaviour in the game.
struct SeparatorAttribute {
    SeparatorAttribute() = default;
    explicit SeparatorAttribute(std::string heading) : title(std::move(heading)) {}
    std::string title;
};

}  // namespace game
