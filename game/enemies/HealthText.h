#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class ClassRegistry;
}

namespace game {

class DamageManager;

// The robot's health bar: its fill is the robot's hit points over its full hit points.
class HealthText : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    float healthGui = 0;        // hit points to show, fed each frame from the robot
    float oldHealthGui = -512;  // hit points last shown
    engine::Color textColor{1, 1, 1, 1};
    bool showNegativeHP = true;
    engine::Ref<engine::Image> healthImage;
    engine::Ref<engine::Text> healthText;

    void Start() override;
    void Update() override;

private:
    // The robot's hit points: the live object tagged "Player" that carries them, else the
    // most recently started DamageManager.
    DamageManager& Source();
};

}  // namespace game
