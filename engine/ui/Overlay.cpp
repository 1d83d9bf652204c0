/*
 * Collects the labels and flat rects of a GUI pass in call order.
 */
#include "engine/ui/Overlay.h"

#include <utility>

#include "engine/core/World.h"

namespace engine {

void Overlay::Label(Rect screenRect, std::string text, int fontSize, Color color,
                    TextAnchor alignment) {
    labels_.push_back(OverlayLabel{screenRect, std::move(text), fontSize, color, alignment});
}

void Overlay::Fill(Rect screenRect, Color color) {
    OverlayLabel label;
    label.rect = screenRect;
    label.fill = color;
    labels_.push_back(std::move(label));
}

void Overlay::RunPass(World& world) {
    // Clears first, since the hooks append and the last pass's labels would otherwise pile up.
    BeginGUI();
    world.RunGUI();
}

}  // namespace engine
