/*
 * Copies the image's state into a draw item; the scale goes unused.
 */
#include "engine/ui/Image.h"

namespace engine {

DrawItem Image::MakeDrawItem(const Rect& rect, float) const {
    DrawItem item;
    item.kind = DrawItem::Kind::Image;
    item.rect = rect;
    item.color = color;
    item.sprite = sprite.name;
    // The getter clamps, so a stored 1.5 draws as 1.
    item.fillAmount = fillAmount();
    item.fillMethod = fillMethod;
    item.object = &gameObject();
    return item;
}

}  // namespace engine
