#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/DrawItem.h"
#include "engine/ui/Rect.h"

namespace engine {

class World;

// A text or a flat rect drawn over everything by an immediate-mode readout. Its rect is in GUI
// pixels: origin at the top left of the screen, y growing downwards, as such readouts are written.
struct OverlayLabel {
    Rect rect;
    std::string text;
    int fontSize = 14;
    Color color;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color fill{0, 0, 0, 0};  // painted over the whole rect under the text; alpha 0: none
};

// The labels of the last GUI pass. Behaviours add them from OnGUI; the window starts each
// pass with BeginGUI (or runs the whole pass through RunPass), and the renderer and tests read
// labels() in between.
class Overlay {
public:
    void BeginGUI() { labels_.clear(); }
    void Label(Rect screenRect, std::string text, int fontSize, Color color,
               TextAnchor alignment = TextAnchor::UpperLeft);
    // A rect painted in one colour (a label without text), for flashes and marks.
    void Fill(Rect screenRect, Color color);
    const std::vector<OverlayLabel>& labels() const { return labels_; }

    // BeginGUI, then the world's OnGUI hooks.
    void RunPass(World& world);

private:
    std::vector<OverlayLabel> labels_;
};

}  // namespace engine
