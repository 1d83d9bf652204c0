#pragma once

#include "engine/core/World.h"

namespace engine {

class Input;
class UISystem;

// Hands the frame's pointer input to the interface at the start of each frame: the left mouse
// button as pointer -1, each touch as its finger id. Widgets then see a press in the same
// frame as the behaviours do. A mouse press that lands on a widget is the interface's: it
// counts for no named button ("Fire" is on the left mouse button too). It also tells the input
// whether a modal panel is up for the frame, so that nothing under the panel acts on a key.
class PointerBridge : public System {
public:
    PointerBridge(Input& input, UISystem& ui) : input_(input), ui_(ui) {}
    void BeginFrame() override;

    static constexpr int kMousePointer = -1;

private:
    Input& input_;
    UISystem& ui_;
};

}  // namespace engine
