/*
 * Turns anchors, pivot and offsets into a pixel rect inside a parent rect the caller has already
 * resolved.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"

namespace engine {

Rect RectTransform::Resolve(const Rect& parent, float scale) const {
    Vec2 parentMin{parent.x, parent.y};
    Vec2 parentSize{parent.width, parent.height};
    Vec2 anchorLow = parentMin + anchorMin * parentSize;
    Vec2 anchorHigh = parentMin + anchorMax * parentSize;
    Vec2 size = anchorHigh - anchorLow + sizeDelta * scale;
    Vec2 offset = anchoredPosition + Vec2(transform().localPosition());
    // Parent x 0 and width 200, anchors and pivot 0.5, sizeDelta 100, scale 2, no offset: pivotAt
    // 100, low 0.
    Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + offset * scale;
    Vec2 low = pivotAt - pivot * size;
    return Rect{low.x, low.y, size.x, size.y};
}

}  // namespace engine
