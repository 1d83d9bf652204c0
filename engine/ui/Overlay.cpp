/*
 * Appends text labels to the list for the current GUI pass, which RunPass empties before the
 * world's hooks refill it.
 */
#include "engine/ui/Overlay.h"

#include <utility>

#include "engine/core/World.h"

namespace engine {

void Overlay::Label(Rect screenRect, std::string text, int fontSize, Color color,
                    TextAnchor alignment) {
    labels_.push_back(OverlayLabel{screenRect, std::move(text), fontSize, color, alignment});
}

void Overlay::RunPass(World& world) {
    BeginGUI();
    world.RunGUI();
}

}  // namespace engine
