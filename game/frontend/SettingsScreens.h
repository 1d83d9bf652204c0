#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/input/Pad.h"
#include "engine/ui/Text.h"

namespace game {

// The remap screen: one line per named button and per direction of a named axis, five cells a
// line (three for keyboard and mouse, two for the pad). A pressed cell waits for the next key,
// mouse button or pad control and saves it; Backspace empties the cell, Escape keeps what it
// had; the mouse-drag cell steps through none, across and up-down. A cell whose input another
// name of the same place (play or menus) also has is shown as a conflict.
class BindingsPanel : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::List<engine::Ref<engine::Text>> RowLabels;   // a line's caption
    engine::List<engine::Ref<engine::Text>> CellLabels;  // five a line, line by line
    engine::Ref<engine::Text> Hint;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The cell at `index` (line * 5 + column) waits for an input.
    void Capture(int index);
    void ResetBindings();
    // Escape's "keep it": the cell stops waiting.
    void StopCapture();
    bool capturing() const { return capture_ >= 0; }

private:
    void Show();
    void Finish(int code);

    int capture_ = -1;
    long long captureFrame_ = -1;
    bool restoreMap_ = false;                     // give the game its names back next frame
    std::array<float, engine::kPadAxes> rest_{};  // the pad axes when waiting began
};

// The controls screen: each form's controls as the live input map has them, in two columns.
class ControlsPanel : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Text> Listing;
    engine::Ref<engine::Text> Listing2;

    void OnEnable() override;
};

// Closes its panel on the named button "Cancel" (Escape, the pad's Start), as the back button
// does: only the modal panel on top as the frame began (of panels that are not modal, the open
// sibling on top), so one Escape closes one screen. A remap screen waiting for an input hears
// no "Cancel": its Escape keeps the old input.
class CancelCloses : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    void Update() override;
};

// Screens opened from a panel start closed each time the panel opens again: leaving the pause
// panel with the settings open does not bring the settings back at the next pause.
class ClosedOnReopen : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::List<engine::Ref<engine::GameObject>> Panels;

    void OnEnable() override;
};

}  // namespace game
