#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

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

}  // namespace game
