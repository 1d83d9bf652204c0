#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* ToString(TouchPhase phase);

// One finger on the screen as a frame sees it.
struct Touch {
    int fingerId = 0;          // the lowest number no other finger on the screen holds
    Vec2 position{0, 0};       // screen pixels from the bottom-left corner
    Vec2 deltaPosition{0, 0};  // moved since the frame before; zero in the frame it began
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
