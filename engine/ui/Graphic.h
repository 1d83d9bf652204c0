#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/DrawItem.h"
#include "engine/ui/Rect.h"

namespace engine {

// A widget that draws: an image or a text. While `raycastTarget` is on, it catches the pointer
// inside its rect, for its own object and the objects above it.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    // What the renderer draws for this widget at `rect` (screen pixels); `scale` is screen
    // pixels per reference pixel.
    virtual DrawItem MakeDrawItem(const Rect& rect, float scale) const = 0;
};

}  // namespace engine
