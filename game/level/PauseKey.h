#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The keys players expect for the pause panel: the button "Cancel" (Escape, the gamepad's
// menu button) does what the pause button does while it is on screen, and closes the pause
// panel again as its resume button does, when no screen is open over it. It sits beside the
// level flow manager.
class PauseKey : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    void Update() override;
};

}  // namespace game
