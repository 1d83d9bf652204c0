#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

// Places a widget inside its parent's rect. The anchors are fractions of the parent rect; the
// pivot is a fraction of the widget's own rect; positions and sizes are reference pixels of the
// canvas, so they scale with the screen. With both anchors at one point the widget has the
// size `sizeDelta`; with anchors apart it stretches, and `sizeDelta` is added to the stretched
// size (negative for margins).
//
// The object's local position (x, y) is added to `anchoredPosition`, so behaviours that move a
// widget through its transform (a crosshair following a handle) move it on screen. Rotation
// and scale of widget objects are not used.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // This widget's rect in screen pixels, given its parent's and the canvas scale (screen
    // pixels per reference pixel).
    Rect Resolve(const Rect& parent, float scale) const;
};

}  // namespace engine
